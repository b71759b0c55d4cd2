/** The reviews tab's data: site reviews, the saved outside reviews of the two sources, a gathering's results. */

export type OutsideSource = 'google' | 'yandex';
export type ReviewFilter = 'all' | 'site' | OutsideSource;

export interface SiteReview {
  _id?: string;
  id?: string;
  userName?: string;
  rating?: unknown;
  comment?: string;
  createdAt?: string;
  reply?: string;
  replyDate?: string;
}

export interface OutsideReview {
  author?: string;
  rating?: unknown;
  text?: string;
  date?: string;
}

export interface SavedOutside {
  meta: { rating?: unknown; totalReviews?: unknown; fetchedAt?: string } | null;
  reviews: OutsideReview[];
}

export interface GatherResult {
  source: string;
  count?: unknown;
  rating?: unknown;
  totalReviews?: unknown;
  error?: string;
  reviews?: OutsideReview[];
}

type P = (tr: string, en: string) => string;

const isNum = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export const siteReviewId = (r: SiteReview) => r._id || r.id || '';

export const capitalized = (s: string) => s.charAt(0).toUpperCase() + s.slice(1);

/** A date as the language writes it; a text that is no date is shown as it is. */
export function reviewDate(value: string | undefined, language: string): string {
  if (!value) return '';
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? value : d.toLocaleDateString(language === 'tr' ? 'tr-TR' : 'en-GB');
}

/** The right-hand figures of a gathering's box: count, rating and total, each number only when it is one. */
export function resultFigures(r: GatherResult, p: P): string {
  const count = isNum(r.count) ? r.count : (r.reviews ?? []).length;
  let s = `${count}${p(' yorum', ' reviews')}`;
  if (isNum(r.rating)) s += ` · ⭐ ${r.rating}`;
  if (isNum(r.totalReviews)) s += ` · ${p('toplam', 'total')} ${r.totalReviews}`;
  return s;
}

/** The first three reviews of a gathering as lines, and the "more" line when there are more. */
export function resultLines(r: GatherResult, p: P): { lines: string[]; more: string | null } {
  const list = r.reviews ?? [];
  const lines = list.slice(0, 3).map((v) => {
    let s = v.author || p('Anonim', 'Anonymous');
    if (isNum(v.rating)) s += ` (${v.rating}⭐)`;
    if (v.text) s += ` — ${v.text}`;
    return s;
  });
  const rest = list.length - 3;
  return { lines, more: rest > 0 ? `…${p('ve ', 'and ')}${rest}${p(' yorum daha', ' more')}` : null };
}

export interface ReviewEntry {
  key: string;
  source: 'site' | OutsideSource;
  author: string;
  rating: number | null;
  date: string;
  text: string;
  /** The site review itself, for replies. */
  site?: SiteReview;
}

/** Site reviews first, then Google, then Yandex, as the filter allows. */
export function reviewEntries(
  site: SiteReview[],
  outside: Record<OutsideSource, SavedOutside>,
  filter: ReviewFilter,
  p: P,
): ReviewEntry[] {
  const anon = p('Anonim', 'Anonymous');
  const out: ReviewEntry[] = [];
  if (filter === 'all' || filter === 'site')
    site.forEach((r, i) =>
      out.push({
        key: `site:${siteReviewId(r) || i}`,
        source: 'site',
        author: r.userName || anon,
        rating: isNum(r.rating) ? r.rating : null,
        date: r.createdAt ?? '',
        text: r.comment ?? '',
        site: r,
      }),
    );
  for (const source of ['google', 'yandex'] as const)
    if (filter === 'all' || filter === source)
      outside[source].reviews.forEach((r, i) =>
        out.push({ key: `${source}:${i}`, source, author: r.author || anon, rating: isNum(r.rating) ? r.rating : null, date: r.date ?? '', text: r.text ?? '' }),
      );
  return out;
}

export function filterCounts(site: SiteReview[], outside: Record<OutsideSource, SavedOutside>): Record<ReviewFilter, number> {
  const c = { site: site.length, google: outside.google.reviews.length, yandex: outside.yandex.reviews.length };
  return { all: c.site + c.google + c.yandex, ...c };
}

export interface SourceSummary {
  source: OutsideSource;
  rating: string;
  filled: number;
  label: string;
}

/** One box per outside source whose rating is known: one decimal, whole stars filled, and the total. */
export function sourceSummaries(outside: Record<OutsideSource, SavedOutside>, p: P): SourceSummary[] {
  return (['google', 'yandex'] as const).flatMap((source) => {
    const { meta, reviews } = outside[source];
    if (!meta || !isNum(meta.rating)) return [];
    const total = isNum(meta.totalReviews) ? meta.totalReviews : reviews.length;
    return [
      {
        source,
        rating: meta.rating.toFixed(1),
        filled: Math.min(5, Math.max(0, Math.round(meta.rating))),
        label: `${capitalized(source)} · ${total} ${p('yorum', 'reviews')}`,
      },
    ];
  });
}

export const EMPTY_SAVED: SavedOutside = { meta: null, reviews: [] };
