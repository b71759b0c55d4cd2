import api from '@/lib/api';

export interface CatalogReview {
  id: string;
  reviewType: 'catalog' | 'package';
  targetType: 'product' | 'service' | 'package';
  targetId: string;
  targetName: string;
  userName?: string;
  rating: number;
  comment?: string;
  reply?: string;
  createdAt: string;
}
export interface ReviewTarget {
  targetType: 'product' | 'service' | 'package';
  targetId: string;
  targetName: string;
  reviewCount: number;
}

export const targetKey = (t: Pick<ReviewTarget, 'targetType' | 'targetId'>) => `${t.targetType}:${t.targetId}`;

/** The query of a load: the business, 30 at most, and the chosen target (a package by `packageId`). */
export function reviewQuery(businessId: string, target: ReviewTarget | null): URLSearchParams {
  const q = new URLSearchParams({ businessId, limit: '30' });
  if (target?.targetType === 'package') {
    q.set('reviewType', 'package');
    q.set('packageId', target.targetId);
  } else if (target) {
    q.set('reviewType', 'catalog');
    q.set('targetType', target.targetType);
    q.set('targetId', target.targetId);
  }
  return q;
}

export async function fetchCatalogReviews(businessId: string, target: ReviewTarget | null) {
  const { data } = await api.get(`/api/vendor/catalog-reviews?${reviewQuery(businessId, target)}`);
  return {
    reviews: (Array.isArray(data?.reviews) ? data.reviews : []) as CatalogReview[],
    targets: (Array.isArray(data?.targets) ? data.targets : []) as ReviewTarget[],
  };
}

export async function replyCatalogReview(review: CatalogReview, reply: string): Promise<void> {
  await api.patch(`/api/vendor/catalog-reviews/${encodeURIComponent(review.id)}/reply`, {
    reviewType: review.reviewType === 'package' ? 'package' : 'catalog',
    reply,
  });
}
