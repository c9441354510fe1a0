/** The service's time source in milliseconds; tests may replace it. */
export type Clock = () => number;
