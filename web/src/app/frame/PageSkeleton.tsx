// What a page shows while its module loads.
import { Skeleton, SkeletonLines } from "../../ui/Skeleton";
import "./PageSkeleton.css";

export function PageSkeleton() {
  return (
    <div className="page-skeleton" aria-busy="true">
      <Skeleton className="page-skeleton__title" />
      <SkeletonLines n={5} />
    </div>
  );
}
