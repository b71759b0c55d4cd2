export interface Place {
  address?: string;
  city?: string;
  district?: string;
}

export interface RideRequest {
  _id: string;
  customerName?: string;
  status?: string;
  fareSnapshot?: { distanceKm?: number; durationMinutes?: number; estimatedFareMin?: number; estimatedFareMax?: number; currency?: string };
  pickup?: Place;
  dropoff?: Place;
}

export interface DriverProfile {
  _id: string;
  displayName?: string;
  userId?: { _id?: string; name?: string } | null;
}

export interface Vehicle {
  _id: string;
  plate?: string;
  brand?: string;
  assignedDriverId?: string;
}

export const STATUS_LABELS: Readonly<Record<string, string>> = {
  searching: 'Sürücü aranıyor',
  accepted: 'Kabul edildi',
  driver_arriving: 'Sürücü yolda',
  in_progress: 'Yolculuk başladı',
  completed: 'Tamamlandı',
  cancelled: 'İptal edildi',
  expired: 'Süresi doldu',
};

export const statusLabel = (status: string | undefined) =>
  status !== undefined && Object.prototype.hasOwnProperty.call(STATUS_LABELS, status) ? STATUS_LABELS[status] : (status ?? '');

export const driverLabel = (p: DriverProfile) => p.displayName || p.userId?.name || 'Sürücü';

/** The chosen driver's own vehicles when there are any; otherwise (no driver, no account, none of his own) every vehicle. */
export function vehicleChoices(vehicles: readonly Vehicle[], driver: DriverProfile | undefined): readonly Vehicle[] {
  const account = driver?.userId?._id;
  if (!account) return vehicles;
  const own = vehicles.filter((v) => v.assignedDriverId === account);
  return own.length > 0 ? own : vehicles;
}

export function placeText(place: Place | undefined): string {
  if (place?.address) return place.address;
  const parts = [place?.city, place?.district].filter((x): x is string => !!x);
  return parts.length > 0 ? parts.join(' / ') : 'Konum seçildi';
}

const number = new Intl.NumberFormat('tr-TR');

/** "12,5 km · 24 dk · 420 - 510 TRY"; a request without a fare record says so. */
export function fareLine(fare: RideRequest['fareSnapshot']): string {
  if (!fare) return 'Ücret bilgisi yok';
  const n = (v: number | undefined) => number.format(typeof v === 'number' && Number.isFinite(v) ? v : 0);
  return `${n(fare.distanceKm)} km · ${n(fare.durationMinutes)} dk · ${n(fare.estimatedFareMin)} - ${n(fare.estimatedFareMax)} ${fare.currency ?? ''}`.trimEnd();
}

export const vehicleText = (v: Vehicle) => `${v.plate ?? ''}${v.brand ? ` · ${v.brand}` : ''}`;
