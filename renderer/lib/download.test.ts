import { afterEach, describe, expect, it, vi } from 'vitest';
import { onDownloadOutcome, saveFile } from './download';
import { installFakeShell } from '@/test/fakeShell';

afterEach(() => {
  delete window.__QUELTO__;
  vi.restoreAllMocks();
});

describe('downloads', () => {
  it('start from a link with the file name, for a Blob and for a data: URL', () => {
    const clicked: Array<{ href: string; download: string; attached: boolean }> = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ href: this.href, download: this.download, attached: document.body.contains(this) });
    });
    URL.createObjectURL = vi.fn(() => 'blob:queltoui://localhost/1');
    URL.revokeObjectURL = vi.fn();
    saveFile('siparisler.csv', new Blob(['a,b'], { type: 'text/csv' }));
    saveFile('masa-1.png', 'data:image/png;base64,iVBORw0KGgo=');
    expect(clicked).toEqual([
      { href: 'blob:queltoui://localhost/1', download: 'siparisler.csv', attached: true },
      { href: 'data:image/png;base64,iVBORw0KGgo=', download: 'masa-1.png', attached: true },
    ]);
    expect(document.querySelectorAll('a[download]')).toHaveLength(0);
  });

  it("report the shell's outcome events until the subscription ends; nothing outside the program", async () => {
    expect(await onDownloadOutcome({ finished: () => undefined })).toBeTypeOf('function');
    const shell = installFakeShell();
    const seen: unknown[] = [];
    const stop = await onDownloadOutcome({ finished: (e) => seen.push(e), failed: (e) => seen.push(e) });
    shell.emit('download:finished', { fileName: 'siparisler (1).csv', path: '/home/a/İndirilenler/siparisler (1).csv' });
    shell.emit('download:failed', { fileName: 'x.csv', error: 'disk full' });
    stop();
    await Promise.resolve();
    expect(shell.listenerCount()).toBe(0);
    shell.emit('download:finished', { fileName: 'late', path: '/x' });
    expect(seen).toEqual([
      { fileName: 'siparisler (1).csv', path: '/home/a/İndirilenler/siparisler (1).csv' },
      { fileName: 'x.csv', error: 'disk full' },
    ]);
  });
});
