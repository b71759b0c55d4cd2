/**
 * Watches a container from before the first render and tells whether a text was ever drawn in it, even for one
 * frame (drawn and replaced before the test could look). Observer records arrive late, when an added subtree may
 * already have lost the text, so removed nodes count too.
 */
export function watchShown(container: HTMLElement, text: string): { ever(): boolean; stop(): void } {
  let seen = false;
  const scan = (records: MutationRecord[]) => {
    for (const record of records)
      for (const node of [...record.addedNodes, ...record.removedNodes]) if (node.textContent?.includes(text)) seen = true;
  };
  const observer = new MutationObserver(scan);
  observer.observe(container, { childList: true, subtree: true });
  return {
    ever: () => {
      scan(observer.takeRecords());
      return seen;
    },
    stop: () => observer.disconnect(),
  };
}
