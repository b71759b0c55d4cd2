import { describe, expect, it } from 'vitest';
import { renderToString } from 'react-dom/server';
import { act, render, screen, waitFor } from '@testing-library/react';
import { AppRoot } from './AppRoot';
import { useAppStore } from '@/store/appStore';

describe('AppRoot', () => {
  it('renders the full-screen loader in the static markup, before any script runs', () => {
    const html = renderToString(<AppRoot />);
    expect(html).toContain('data-testid="full-screen-loader"');
    expect(html).toContain('aria-label="Yükleniyor..."');
    expect(html).not.toContain('data-screen=');
  });

  it('shows the landing screen once mounted and applies the stored theme', async () => {
    useAppStore.setState({ theme: 'dark' });
    render(<AppRoot />);
    await waitFor(() => expect(document.querySelector('[data-screen="landing"]')).not.toBeNull());
    expect(screen.queryByTestId('full-screen-loader')).toBeNull();
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    act(() => useAppStore.setState({ theme: 'light', language: 'az' }));
    expect(document.documentElement.classList.contains('dark')).toBe(false);
    expect(document.documentElement.lang).toBe('az');
    expect(screen.getAllByText('Qeydiyyat').length).toBeGreaterThan(0);
    act(() => useAppStore.setState({ language: 'tr' }));
  });
});
