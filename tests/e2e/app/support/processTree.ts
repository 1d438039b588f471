// The program's processes as /proc shows them: who is whose child, and which
// of its descendants is WebKit's web content process.
import { readdirSync, readFileSync } from 'node:fs';

export function childrenByParent(): Map<number, number[]> {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const parent = Number(readFileSync(`/proc/${entry}/stat`, 'utf8').split(')').pop()!.trim().split(/\s+/)[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
    } catch {
      // gone meanwhile
    }
  }
  return children;
}

/** The program's web content process (WebKit's WebKitWebProcess among its descendants), or undefined before it runs. */
export function webProcessPid(rootPid: number): number | undefined {
  const children = childrenByParent();
  const todo = [rootPid];
  while (todo.length > 0) {
    const pid = todo.pop()!;
    try {
      if (readFileSync(`/proc/${pid}/comm`, 'utf8').trim().startsWith('WebKitWebProces')) return pid;
    } catch {
      // gone meanwhile
    }
    todo.push(...(children.get(pid) ?? []));
  }
  return undefined;
}
