#!/usr/bin/env node
// The stand-in service for local use and tests:
//   node dist/main.js --port 8787 --data <file> [--test-controls] [--web <dir>]
import { fileURLToPath } from "node:url";
import { displayCode } from "./devices/pairing.js";
import { startService } from "./service.js";

/** The first pairing code lives this long, so whoever runs `make run` has time to pair. */
const START_CODE_SECONDS = 3600;

interface Args {
  port: number;
  data: string;
  testControls: boolean;
  web: string;
}

function parseArgs(argv: string[]): Args {
  const args: Args = {
    port: 8787,
    data: ":memory:",
    testControls: false,
    web: fileURLToPath(new URL("../../web/dist-web", import.meta.url)),
  };
  for (let i = 0; i < argv.length; i++) {
    const flag = argv[i]!;
    const value = (): string => {
      const v = argv[++i];
      if (v === undefined) usage(`${flag} needs a value`);
      return v;
    };
    switch (flag) {
      case "--port": {
        const port = Number(value());
        if (!Number.isInteger(port) || port < 0 || port > 65535) usage("--port must be 0 to 65535");
        args.port = port;
        break;
      }
      case "--data":
        args.data = value();
        break;
      case "--web":
        args.web = value();
        break;
      case "--test-controls":
        args.testControls = true;
        break;
      case "--help":
      case "-h":
        usage();
        break;
      default:
        usage(`unknown argument ${flag}`);
    }
  }
  return args;
}

function usage(problem?: string): never {
  if (problem) process.stderr.write(`devservice: ${problem}\n`);
  process.stderr.write(
    "usage: node dist/main.js [--port 8787] [--data <file>|:memory:] [--test-controls] [--web <dir>]\n",
  );
  process.exit(problem ? 2 : 0);
}

async function main(): Promise<void> {
  const args = parseArgs(process.argv.slice(2));
  const service = await startService({
    port: args.port,
    data: args.data,
    testControls: args.testControls,
    web: args.web,
  });
  const { code } = service.issuePairCode(undefined, START_CODE_SECONDS);
  const out = (line: string) => process.stdout.write(`devservice: ${line}\n`);
  out(`listening on ${service.origin}`);
  out(`pairing code ${displayCode(code)} (account ${service.defaultAccount.email})`);
  out(`the code works once within ${START_CODE_SECONDS / 60} minutes; sign in at ${service.origin}/ for more`);
  if (args.testControls) out("test controls are on under /__test/");

  let stopping = false;
  const stop = () => {
    if (stopping) return;
    stopping = true;
    service.close().then(
      () => process.exit(0),
      () => process.exit(1),
    );
  };
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
}

main().catch((err: unknown) => {
  process.stderr.write(`devservice: ${err instanceof Error ? err.message : String(err)}\n`);
  process.exit(1);
});
