// The application's component kit. Importing it brings in the document's
// style sheet first; each component brings its own styles after it.
import "./styles/index.css";

export { Icon, ICON_NAMES, type IconName, type IconProps } from "./Icon";
export { LogoMark, Wordmark } from "./Logo";
export { Button, IconButton, buttonClass, type ButtonProps, type ButtonSize, type ButtonVariant, type IconButtonProps } from "./Button";
export { Tooltip, TOOLTIP_DELAY, type TooltipProps } from "./Tooltip";
export { placePopover, useAnchoredPlacement, type Align, type AnchorRect, type Placement, type Side } from "./placePopover";
export { Dialog, DialogBody, DialogFooter, DialogHeader, useDialog, type DialogProps } from "./Dialog";
export { ConfirmDialog, type ConfirmDialogProps } from "./ConfirmDialog";
export { toast, dismissToast, isToastShown, type Toast, type ToastOptions, type ToastTone } from "./toast";
export { Toaster } from "./Toaster";
export { Menu, type MenuProps, type MenuTriggerProps } from "./Menu";
export { ActionSheet, type ActionSheetProps } from "./ActionSheet";
export { Popover, type PopoverProps, type PopoverTriggerProps } from "./Popover";
export type { MenuAction, MenuItem } from "./menuItems";
export { Input, NumberInput, SearchInput, Textarea, Select, Field } from "./Input";
export { DateInput, isValidDate } from "./DateInput";
export { Checkbox, type CheckboxProps } from "./Checkbox";
export { Switch, type SwitchProps } from "./Switch";
export { TaskCheck, type Priority, type TaskCheckProps } from "./TaskCheck";
export { Segmented, Tabs, type SegmentedOption, type SegmentedProps } from "./Segmented";
export { PropertyList, PropertyRow } from "./PropertyList";
export { Badge, Chip, type BadgeTone, type ChipProps } from "./Badge";
export { EmptyState, type EmptyStateProps } from "./EmptyState";
export { PlaceholderPage, NOT_YET_TITLE, NOT_YET_HINT, type PlaceholderPageProps } from "./PlaceholderPage";
export { Kbd } from "./Kbd";
export { KeyHint, KeyHintFor, type KeyHintProps } from "./KeyHint";
export { Skeleton, SkeletonLines } from "./Skeleton";
export { PageHeader, SectionHeading, PanelItem, PanelSeparator } from "./PageHeader";
export { useMediaQuery, useIsPhone, PHONE_QUERY } from "./useMediaQuery";
export { useRootFlag, holdRootFlag } from "./rootFlags";
export { useBottomBar, useBottomBarCount, bottomBarCount } from "./bottomBars";
export { cx } from "./cx";
