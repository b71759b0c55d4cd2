import { describe, expect, it } from 'vitest';
import { renderToString } from 'react-dom/server';
import { act, render, screen, waitFor } from '@testing-library/react';
import { AppRoot } from './AppRoot';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { STORE_KEY, useAppStore } from '@/store/appStore';

describe('AppRoot', () => {
  it('renders the full-screen loader in the static markup, before any script runs', () => {
    const html = renderToString(<AppRoot />);
    expect(html).toContain('data-testid="full-screen-loader"');
    expect(html).toContain('aria-label="Yükleniyor..."');
    expect(html).not.toContain('data-screen=');
  });

  it('draws even its loader in the stored theme, then shows the landing screen and follows theme changes at once', async () => {
    useAppStore.setState({ theme: 'dark' });
    render(<AppRoot />);
    // The first thing drawn is the loader, and it is already dark.
    expect(screen.getByTestId('full-screen-loader')).not.toBeNull();
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    await waitFor(() => expect(document.querySelector('[data-screen="landing"]')).not.toBeNull());
    expect(screen.queryByTestId('full-screen-loader')).toBeNull();
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    act(() => useAppStore.setState({ theme: 'light', language: 'az' }));
    expect(document.documentElement.classList.contains('dark')).toBe(false);
    await waitFor(() => expect(document.documentElement.lang).toBe('az'));
    expect(screen.getAllByText('Qeydiyyat').length).toBeGreaterThan(0);
    act(() => useAppStore.setState({ language: 'tr' }));
  });

  it.each([
    ['a dark record', JSON.stringify({ state: { theme: 'dark' }, version: 3 }), true],
    ['a light record', JSON.stringify({ state: { theme: 'light' }, version: 3 }), false],
    ['no record', null, false],
    ['a record that is not JSON', '{dark', false],
    ['a record of another shape', '"dark"', false],
  ])('the page head script applies the theme of %s before anything is drawn', (_name, record, dark) => {
    document.documentElement.classList.remove('dark');
    if (record === null) localStorage.removeItem(STORE_KEY);
    else localStorage.setItem(STORE_KEY, record);
    new Function(readFileSync(path.join(__dirname, '..', 'public', 'theme.js'), 'utf8'))();
    expect(document.documentElement.classList.contains('dark')).toBe(dark);
    localStorage.removeItem(STORE_KEY);
  });
});
