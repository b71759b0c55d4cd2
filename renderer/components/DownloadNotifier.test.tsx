import { afterEach, describe, expect, it } from 'vitest';
import { act, cleanup, render, screen } from '@testing-library/react';
import { installFakeShell } from '@/test/fakeShell';
import { DownloadNotifier } from './DownloadNotifier';

afterEach(() => cleanup());

describe('DownloadNotifier', () => {
  it('names the saved file and its place, or why it was not saved; gone when unmounted', async () => {
    const shell = installFakeShell();
    try {
      const { unmount } = render(<DownloadNotifier />);
      await act(async () => undefined);
      expect(screen.queryByTestId('download-notice')).toBeNull();

      act(() => shell.emit('download:finished', { fileName: 'analitik-weekly-2026-12-15 (1).csv', path: '/home/esnaf/İndirilenler/analitik-weekly-2026-12-15 (1).csv' }));
      const notice = screen.getByRole('status');
      expect(notice.dataset.outcome).toBe('finished');
      expect(notice.textContent).toContain('"analitik-weekly-2026-12-15 (1).csv" indirildi');
      expect(notice.textContent).toContain('/home/esnaf/İndirilenler/');

      act(() => shell.emit('download:failed', { fileName: 'masa.png', error: 'Disk dolu' }));
      expect(screen.getByRole('status').dataset.outcome).toBe('failed');
      expect(screen.getByRole('status').textContent).toContain('Disk dolu');

      unmount();
      expect(shell.unlistened.length).toBe(2);
    } finally {
      shell.remove();
    }
  });
});
