// A segment of a path or address, decoded. A segment that is not valid
// percent-encoding ("100%", "%E0%A4%A") names nothing; callers treat it as
// unknown instead of letting the URIError escape.

/** The decoded segment, or null when it cannot be decoded. */
export function decodeSegment(segment: string): string | null {
  try {
    return decodeURIComponent(segment);
  } catch {
    return null;
  }
}
