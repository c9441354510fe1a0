// Service calls that give up after a time limit, reply body included.

export type Fetcher = (input: string, init?: RequestInit) => Promise<Response>;

export const browserFetch: Fetcher = (input, init) => fetch(input, init);

export interface JsonReply {
  status: number;
  ok: boolean;
  /** The parsed body, or undefined when it was not JSON. */
  body: unknown;
}

/**
 * Makes a request and reads its JSON body within `ms`; running out of time
 * rejects like a network failure (and aborts the request).
 */
export function fetchJsonWithin(fetcher: Fetcher, url: string, init: RequestInit, ms: number): Promise<JsonReply> {
  const controller = new AbortController();
  const call = async (): Promise<JsonReply> => {
    const response = await fetcher(url, { ...init, signal: controller.signal });
    let body: unknown;
    try {
      body = await response.json();
    } catch {
      body = undefined;
    }
    return { status: response.status, ok: response.ok, body };
  };
  return new Promise<JsonReply>((resolve, reject) => {
    const timer = setTimeout(() => {
      const error = new Error("timeout");
      controller.abort(error);
      reject(error);
    }, ms);
    call().then(
      (reply) => {
        clearTimeout(timer);
        resolve(reply);
      },
      (error: unknown) => {
        clearTimeout(timer);
        reject(error);
      },
    );
  });
}
