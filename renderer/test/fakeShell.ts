import type { ShellBridge } from '@/lib/shell';

export interface ShellCall {
  command: string;
  args: unknown;
}

/**
 * Stands in for the desktop program's injected bridge: records the command calls it receives as the
 * program would (command name and argument JSON text) and answers from a table.
 */
export function installFakeShell(answers: Record<string, (args: unknown) => unknown> = {}) {
  const calls: ShellCall[] = [];
  const listeners = new Map<number, { event: string; handler: (payloadJson: string) => void }>();
  const unlistened: number[] = [];
  let nextId = 1;
  const bridge: ShellBridge = {
    async invoke(command, argsJson) {
      const args = JSON.parse(argsJson);
      calls.push({ command, args });
      const answer = answers[command];
      if (!answer) throw `Command ${command} not allowed by ACL`;
      return JSON.stringify(answer(args) ?? null);
    },
    async listen(event, handler) {
      const id = nextId++;
      listeners.set(id, { event, handler });
      return id;
    },
    async unlisten(id) {
      unlistened.push(id);
      listeners.delete(id);
    },
    env: {},
  };
  window.__QUELTO__ = bridge;
  return {
    bridge,
    calls,
    unlistened,
    emit(event: string, payload: unknown) {
      for (const l of [...listeners.values()]) if (l.event === event) l.handler(JSON.stringify(payload));
    },
    listenerCount: () => listeners.size,
    remove() {
      delete window.__QUELTO__;
    },
  };
}
