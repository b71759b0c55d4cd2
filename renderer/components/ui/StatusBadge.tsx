import { cn } from '@/lib/cn';

/** One table of status labels for every page; the labels are Turkish in every language. */
export const STATUS_TABLE: Readonly<Record<string, { label: string; style: string }>> = Object.freeze({
  pending: { label: 'Bekliyor', style: 'badge-yellow' },
  active: { label: 'Aktif', style: 'badge-green' },
  inactive: { label: 'Pasif', style: 'badge-gray' },
  confirmed: { label: 'Onaylandı', style: 'badge-blue' },
  preparing: { label: 'Hazırlanıyor', style: 'badge-orange' },
  ready: { label: 'Hazır', style: 'badge-green' },
  delivering: { label: 'Yolda', style: 'badge-blue' },
  delivered: { label: 'Teslim Edildi', style: 'badge-green' },
  cancelled: { label: 'İptal', style: 'badge-red' },
  completed: { label: 'Tamamlandı', style: 'badge-green' },
  no_show: { label: 'Gelmedi', style: 'badge-red' },
  accepted: { label: 'Kabul Edildi', style: 'badge-blue' },
  in_progress: { label: 'Devam Ediyor', style: 'badge-orange' },
  paid: { label: 'Ödendi', style: 'badge-green' },
  failed: { label: 'Başarısız', style: 'badge-red' },
  refunded: { label: 'İade Edildi', style: 'badge-gray' },
});

export function StatusBadge({ status, className }: { status: string; className?: string }) {
  const entry = Object.prototype.hasOwnProperty.call(STATUS_TABLE, status) ? STATUS_TABLE[status] : undefined;
  return <span className={cn('badge', entry?.style ?? 'badge-gray', className)}>{entry?.label ?? status}</span>;
}
