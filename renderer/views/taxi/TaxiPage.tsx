import { useCallback, useEffect, useState } from 'react';
import { CarTaxiFront, Loader2, MapPin, RefreshCw } from 'lucide-react';
import { PageLoader } from '@/components/ui';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { useCan } from '@/lib/permissions';
import { useAppStore } from '@/store/appStore';
import { assignRide, fetchDrivers, fetchWaiting } from './api';
import { driverLabel, fareLine, placeText, statusLabel, vehicleChoices, vehicleText, type DriverProfile, type RideRequest, type Vehicle } from './model';

/** Waiting ride requests handed to the station's drivers and vehicles. Every text is Turkish; it refreshes on demand. */
export function TaxiPage() {
  const businessObjectId = useAppStore((s) => s.businessObjectId);
  // Handing out rides is the station's daily work.
  const daily = useCan('daily');
  const [requests, setRequests] = useState<RideRequest[]>([]);
  const [profiles, setProfiles] = useState<DriverProfile[]>([]);
  const [vehicles, setVehicles] = useState<Vehicle[]>([]);
  const [drivers, setDrivers] = useState<Record<string, string>>({});
  const [cars, setCars] = useState<Record<string, string>>({});
  const [loading, setLoading] = useState(true);
  const [assigning, setAssigning] = useState<string | null>(null);
  // A refused assignment (a driver already on a ride, a request taken meanwhile) is told on its request.
  const refusal = useRefusal('Atama yapılamadı.');
  const [refusedFor, setRefusedFor] = useState<string | null>(null);

  const load = useCallback(async () => {
    setLoading(true);
    const [waiting, fleet] = await Promise.allSettled([fetchWaiting(), fetchDrivers(businessObjectId)]);
    setRequests(waiting.status === 'fulfilled' ? waiting.value : []);
    if (fleet.status === 'fulfilled') {
      setProfiles(fleet.value.profiles);
      setVehicles(fleet.value.vehicles);
    }
    setLoading(false);
  }, [businessObjectId]);

  useEffect(() => {
    void load();
  }, [load]);

  const assign = async (request: RideRequest) => {
    const profileId = drivers[request._id];
    if (!businessObjectId || !profileId) return;
    setAssigning(request._id);
    setRefusedFor(request._id);
    const ok = await refusal.run(() => assignRide(request._id, businessObjectId, profileId, cars[request._id] || undefined));
    setAssigning(null);
    if (ok) await load();
  };

  return (
    <div className="flex flex-col gap-4" data-testid="taxi-page">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h2 className="flex items-center gap-2 text-2xl font-bold">
            <CarTaxiFront className="size-6" aria-hidden="true" /> Taksi Çağrıları
          </h2>
          <p className="text-sm text-muted-foreground">Anlık taksi taleplerini durak sürücülerine ve araçlara atayın.</p>
        </div>
        <button type="button" className="btn-secondary" onClick={() => void load()}>
          <RefreshCw className="size-4" aria-hidden="true" /> Yenile
        </button>
      </div>
      <RoleNotice can={daily} />
      <section className="card p-5">
        {loading ? (
          <PageLoader label="Yükleniyor..." size={120} />
        ) : requests.length === 0 ? (
          <p className="text-sm text-muted-foreground" data-testid="no-rides">
            Bekleyen taksi çağrısı yok.
          </p>
        ) : (
          <ul className="flex flex-col divide-y divide-border">
            {requests.map((r) => {
              const driver = profiles.find((p) => p._id === drivers[r._id]);
              const choices = vehicleChoices(vehicles, driver);
              const busy = assigning === r._id;
              return (
                <li key={r._id} className="flex flex-col gap-2 py-4 first:pt-0 last:pb-0" data-testid="ride-request" data-request-id={r._id}>
                  <div className="flex flex-wrap items-center gap-2">
                    <span className="font-semibold">{r.customerName || 'Müşteri'}</span>
                    <span className="badge bg-amber-100 text-amber-900 dark:bg-amber-500/20 dark:text-amber-100">{statusLabel(r.status)}</span>
                  </div>
                  <div className="text-sm text-muted-foreground" data-testid="fare-line">
                    {fareLine(r.fareSnapshot)}
                  </div>
                  <div className="grid gap-1 text-sm sm:grid-cols-2">
                    <span className="flex items-center gap-1">
                      <MapPin className="size-4 text-green-600 dark:text-green-400" aria-hidden="true" />
                      <span className="text-muted-foreground">Alış:</span> <span data-testid="pickup">{placeText(r.pickup)}</span>
                    </span>
                    <span className="flex items-center gap-1">
                      <MapPin className="size-4 text-red-600 dark:text-red-400" aria-hidden="true" />
                      <span className="text-muted-foreground">Varış:</span> <span data-testid="dropoff">{placeText(r.dropoff)}</span>
                    </span>
                  </div>
                  <div className="flex flex-wrap gap-2">
                    <select
                      className="input w-56"
                      aria-label={`Sürücü seç: ${r.customerName || 'Müşteri'}`}
                      value={drivers[r._id] ?? ''}
                      onChange={(e) => {
                        const next = e.target.value;
                        setDrivers((m) => ({ ...m, [r._id]: next }));
                        // A vehicle the new driver's list no longer shows is not sent unseen.
                        const offered = vehicleChoices(vehicles, profiles.find((p) => p._id === next));
                        setCars((m) => (m[r._id] && !offered.some((v) => v._id === m[r._id]) ? { ...m, [r._id]: '' } : m));
                      }}
                    >
                      <option value="">Sürücü seç</option>
                      {profiles.map((p) => (
                        <option key={p._id} value={p._id}>
                          {driverLabel(p)}
                        </option>
                      ))}
                    </select>
                    <select
                      className="input w-56"
                      aria-label={`Araç seç: ${r.customerName || 'Müşteri'}`}
                      value={cars[r._id] ?? ''}
                      onChange={(e) => setCars((m) => ({ ...m, [r._id]: e.target.value }))}
                    >
                      <option value="">Araç seç</option>
                      {choices.map((v) => (
                        <option key={v._id} value={v._id}>
                          {vehicleText(v)}
                        </option>
                      ))}
                    </select>
                    <button type="button" className="btn-primary" disabled={busy || !drivers[r._id] || !daily.allowed} title={daily.reason || undefined} onClick={() => void assign(r)}>
                      {busy ? <Loader2 className="size-4 animate-spin" aria-hidden="true" /> : null} Sürücüye Ata
                    </button>
                  </div>
                  {refusedFor === r._id ? <RefusalNotice message={refusal.message} onDismiss={refusal.clear} /> : null}
                </li>
              );
            })}
          </ul>
        )}
      </section>
    </div>
  );
}
