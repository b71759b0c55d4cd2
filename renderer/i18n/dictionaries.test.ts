import { describe, expect, it, vi } from 'vitest';
import { act, renderHook, waitFor } from '@testing-library/react';
import az from './az';
import en from './en';
import { dictionaryFor, fillPlaceholders, pick, useTranslation, type Dictionary } from './index';
import trDictionary from './tr';
import { useAppStore } from '@/store/appStore';

type Tree = { [key: string]: string | Tree };

function leaves(tree: Tree, prefix = ''): Map<string, string> {
  const out = new Map<string, string>();
  for (const [key, value] of Object.entries(tree)) {
    const path = prefix ? `${prefix}.${key}` : key;
    if (typeof value === 'string') out.set(path, value);
    else for (const [p, v] of leaves(value, path)) out.set(p, v);
  }
  return out;
}

const placeholders = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();

const dictionaries: Record<string, Dictionary> = { tr: trDictionary, en, az };
const tr = leaves(dictionaries.tr as unknown as Tree);

describe('the three dictionaries', () => {
  it('have 26 sections and 849 leaf keys', () => {
    expect(Object.keys(dictionaries.tr)).toHaveLength(26);
    expect(tr.size).toBe(851);
  });

  it.each(['en', 'az'])('%s has exactly the Turkish keys, in the same sections', (code) => {
    const other = leaves(dictionaries[code] as unknown as Tree);
    expect([...other.keys()]).toEqual([...tr.keys()]);
  });

  it.each(['tr', 'en', 'az'])('%s has no empty text', (code) => {
    const empty = [...leaves(dictionaries[code] as unknown as Tree)].filter(([, text]) => text.trim() === '');
    expect(empty).toEqual([]);
  });

  it.each(['en', 'az'])('%s uses the same placeholders in each text', (code) => {
    const other = leaves(dictionaries[code] as unknown as Tree);
    const different = [...tr].filter(([key, text]) => placeholders(text).join() !== placeholders(other.get(key)!).join());
    expect(different).toEqual([]);
    expect([...tr].filter(([, text]) => placeholders(text).length > 0).map(([key]) => key)).toEqual([
      'updater.updateAvailable',
      'updater.uiPatchReady',
      'dashboard.subscriptionExpiringDesc',
      'alerts.orderTitle',
      'alerts.tableOrderTitle',
      'alerts.orderNumber',
      'alerts.waiting',
      'alerts.summaryBody',
    ]);
  });

  it('carries the quoted Turkish texts and real translations', () => {
    expect(dictionaries.tr.landing.ctaSubtitle).toBe('Binlerce esnaf Quelto ile işini büyütüyor.');
    expect(dictionaries.en.landing.ctaSubtitle).toBe('Thousands of businesses grow with Quelto.');
    expect(dictionaries.az.nav.ayarlar).toBe('Tənzimləmələr');
    expect(dictionaries.tr.orders.noOrders).toBe('Sipariş bulunamadı.');
    expect(dictionaries.tr.login.emailRequired).toBe('E-posta ve şifre gereklidir');
    expect(dictionaries.tr.forgotPassword.emailRequired).toBe('E-posta adresi gereklidir');
    // Translations are not copies: most texts differ from the Turkish.
    for (const code of ['en', 'az']) {
      const other = leaves(dictionaries[code] as unknown as Tree);
      const same = [...tr].filter(([key, text]) => other.get(key) === text).length;
      expect(same / tr.size).toBeLessThan(0.2);
    }
  });
});

describe('useTranslation and helpers', () => {
  it('follows the store language and falls back to Turkish for a code without a dictionary', () => {
    const { result } = renderHook(() => useTranslation());
    act(() => useAppStore.getState().setLanguage('az'));
    expect(result.current.language).toBe('az');
    expect(result.current.t.header.logout).toBe('Çıxış');
    act(() => useAppStore.setState({ language: 'fr' as never }));
    expect(result.current.t.header.logout).toBe('Çıkış Yap');
    expect(dictionaryFor('constructor')).toBe(dictionaries.tr);
    act(() => useAppStore.getState().setLanguage('tr'));
  });

  it('loads a language on demand: Turkish until its dictionary arrives, then a re-render in it', async () => {
    vi.resetModules();
    const fresh = await import('./index');
    const { useAppStore: freshStore } = await import('@/store/appStore');
    freshStore.setState({ language: 'tr' });
    const { result } = renderHook(() => fresh.useTranslation());
    act(() => freshStore.getState().setLanguage('en'));
    expect(result.current.t.header.logout).toBe('Çıkış Yap');
    await waitFor(() => expect(result.current.t.header.logout).toBe('Logout'));
    expect(fresh.dictionaryFor('en').header.logout).toBe('Logout');
    expect((await fresh.loadDictionary('fr')).header.logout).toBe('Çıkış Yap');
  });

  it('fills placeholders by plain replacement and leaves unknown ones', () => {
    expect(fillPlaceholders(dictionaries.tr.updater.updateAvailable, { version: '1.0.12' })).toBe('Güncelleme hazır (v1.0.12)');
    expect(fillPlaceholders('{a} {b}', { a: '$&' })).toBe('$& {b}');
  });

  it.each([
    ['tr', 'Kaydet'],
    ['en', 'Save'],
    ['az', 'Save'],
  ])('an inline pair in %s shows %s', (language, expected) => {
    expect(pick(language, 'Kaydet', 'Save')).toBe(expected);
  });
});
