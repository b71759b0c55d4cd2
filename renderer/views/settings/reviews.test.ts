import { describe, expect, it } from 'vitest';
import { pick } from '@/i18n';
import { filterCounts, resultFigures, resultLines, reviewDate, reviewEntries, sourceSummaries, type GatherResult, type SavedOutside } from './reviews';

const tr = (a: string, b: string) => pick('tr', a, b);
const en = (a: string, b: string) => pick('en', a, b);
const five = ['A', 'B', 'C', 'D', 'E'].map((author, i) => ({ author, rating: 5 - i, text: i === 1 ? '' : `t${i}` }));

describe('a gathering result', () => {
  it.each<[string, GatherResult, typeof tr, string, string[], string | null]>([
    ['five reviews: three and the rest', { source: 'google', count: 5, rating: 4.6, totalReviews: 312, reviews: five }, tr, '5 yorum · ⭐ 4.6 · toplam 312', ['A (5⭐) — t0', 'B (4⭐)', 'C (3⭐) — t2'], '…ve 2 yorum daha'],
    ['in English', { source: 'google', count: 5, rating: 4.6, totalReviews: 312, reviews: five }, en, '5 reviews · ⭐ 4.6 · total 312', ['A (5⭐) — t0', 'B (4⭐)', 'C (3⭐) — t2'], '…and 2 more'],
    ['no numbers, no author, no list', { source: 'yandex', count: 0, rating: null, totalReviews: '57' }, tr, '0 yorum', [], null],
    ['an unnamed author without rating', { source: 'yandex', count: 1, reviews: [{ author: '', rating: null, text: 'İyi' }] }, en, '1 reviews', ['Anonymous — İyi'], null],
  ])('%s', (_, result, p, figures, lines, more) => {
    expect(resultFigures(result, p)).toBe(figures);
    expect(resultLines(result, p)).toEqual({ lines, more });
  });
});

describe('the review list', () => {
  const outside: Record<'google' | 'yandex', SavedOutside> = {
    google: { meta: { rating: 4.56, totalReviews: 312 }, reviews: [{ author: 'G', rating: 5, text: 'g', date: '2026-12-01' }] },
    yandex: { meta: { rating: 2.4, totalReviews: null }, reviews: [{ author: '', rating: 'x', text: 'y', date: 'geçen hafta' }, { author: 'Y2' }] },
  };
  const site = [{ _id: 's1', userName: '', rating: 4, comment: 'c', createdAt: '2026-12-10T08:00:00Z' }];

  it('site first, then Google, then Yandex, as the filter allows; counts per source', () => {
    const sources = (f: Parameters<typeof reviewEntries>[2]) => reviewEntries(site, outside, f, tr).map((e) => `${e.source}:${e.author}:${e.rating}`);
    expect(sources('all')).toEqual(['site:Anonim:4', 'google:G:5', 'yandex:Anonim:null', 'yandex:Y2:null']);
    expect(sources('yandex')).toEqual(['yandex:Anonim:null', 'yandex:Y2:null']);
    expect(sources('site')).toEqual(['site:Anonim:4']);
    expect(filterCounts(site, outside)).toEqual({ all: 4, site: 1, google: 1, yandex: 2 });
  });

  it('a summary per source with a known rating: one decimal, whole stars, the total or the saved count', () => {
    expect(sourceSummaries(outside, en)).toEqual([
      { source: 'google', rating: '4.6', filled: 5, label: 'Google · 312 reviews' },
      { source: 'yandex', rating: '2.4', filled: 2, label: 'Yandex · 2 reviews' },
    ]);
    expect(sourceSummaries({ google: { meta: null, reviews: [] }, yandex: { meta: { rating: null }, reviews: [] } }, tr)).toEqual([]);
  });

  it.each([
    ['2026-12-10T08:00:00Z', 'tr', '10.12.2026'],
    ['2026-12-10T08:00:00Z', 'en', '10/12/2026'],
    ['geçen hafta', 'tr', 'geçen hafta'],
    [undefined, 'tr', ''],
  ])('date %s in %s', (value, language, shown) => expect(reviewDate(value, language)).toBe(shown));
});
