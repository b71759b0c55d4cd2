import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import dynamic from 'next/dynamic';
import { AlertTriangle, Check, ChevronDown, ChevronRight, Loader2, Map as MapIcon, RefreshCw, Search, Truck, X } from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { useTranslation } from '@/i18n';
import { refusalText } from '@/components/ui/Refusal';
import { cn } from '@/lib/cn';
import { useAppStore } from '@/store/appStore';
import { fetchBoundaries, fetchBusiness, saveDeliveryZones } from './api';
import {
  addIds,
  applyBulk,
  citySlug,
  deriveNeighborhoods,
  districtFeatures,
  districtNames,
  groupNeighborhoods,
  hasUnsavedChanges,
  collectionFeatures,
  pricesFrom,
  removeIds,
  selectAllIds,
  setPrice,
  toggleId,
  type FeatureCollection,
  type Neighborhood,
  type Price,
  type Prices,
} from './model';

// Leaflet touches `window` when it loads: the map is its own chunk, loaded only in the browser.
const DeliveryMap = dynamic(() => import('./DeliveryMap').then((m) => m.DeliveryMap), { ssr: false });

const SAVED_FLASH_MS = 2500;

interface Branch {
  id: string;
  name: string;
  city: string;
  district: string;
}

const text = (v: unknown) => (typeof v === 'string' ? v : '');
const branchesOf = (b: Record<string, unknown> | null): Branch[] =>
  (Array.isArray(b?.branches) ? (b!.branches as Record<string, unknown>[]) : [])
    .filter((x) => !!x && typeof x === 'object')
    .map((x) => ({ id: String(x.id ?? x._id ?? ''), name: text(x.name), city: text(x.city), district: text(x.district) }));

function PriceField({ label, value, onChange, id }: { label: string; value: number; onChange(v: string): void; id: string }) {
  return (
    <label className="flex items-center gap-1 text-xs text-muted-foreground" htmlFor={id}>
      <span className="whitespace-nowrap">{label}</span>
      <input id={id} type="number" min={0} step="0.01" className="input h-8 w-24" placeholder="0" value={value === 0 ? '' : String(value)} onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}

export function DeliveryZonesPage() {
  const { t, language } = useTranslation();
  const tz = t.teslimatBolgeleri;
  const businessId = useAppStore((s) => s.businessId);
  const storeBranch = useAppStore((s) => s.selectedBranchId);

  const [business, setBusiness] = useState<Record<string, unknown> | null>(null);
  const [branches, setBranches] = useState<Branch[]>([]);
  const [branchId, setBranchId] = useState<string | null>(storeBranch);
  const [loading, setLoading] = useState(true);
  const [names, setNames] = useState<string[]>([]);
  const [hoods, setHoods] = useState<Neighborhood[]>([]);
  const [districtShapes, setDistrictShapes] = useState<FeatureCollection | null>(null);
  const [hoodShapes, setHoodShapes] = useState<FeatureCollection | null>(null);
  const [boundsLoading, setBoundsLoading] = useState(false);
  const [districts, setDistricts] = useState<string[]>([]);
  const [selected, setSelected] = useState<string[]>([]);
  const [savedIds, setSavedIds] = useState<string[]>([]);
  const [prices, setPrices] = useState<Prices>({});
  const [savedPrices, setSavedPrices] = useState<Prices>({});
  const [districtSearch, setDistrictSearch] = useState('');
  const [hoodSearch, setHoodSearch] = useState('');
  const [bulkMin, setBulkMin] = useState('');
  const [bulkFee, setBulkFee] = useState('');
  const [expanded, setExpanded] = useState<Set<string>>(new Set());
  const [showMap, setShowMap] = useState(true);
  const [saving, setSaving] = useState(false);
  const [flash, setFlash] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const flashTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const boundsSeq = useRef(0);

  const load = useCallback(async () => {
    if (!businessId) return setLoading(false);
    setLoading(true);
    try {
      const b = await fetchBusiness(businessId);
      if (!b) return;
      const list = branchesOf(b);
      setBusiness(b);
      setBranches(list);
      setBranchId((cur) => (cur && list.some((x) => x.id === cur) ? cur : (list[0]?.id ?? null)));
      const ids = Array.isArray(b.deliveryNeighborhoods) ? (b.deliveryNeighborhoods as unknown[]).filter((x): x is string => typeof x === 'string') : [];
      const p = pricesFrom(b.deliveryZoneSettings);
      setSelected(ids);
      setSavedIds(ids);
      setPrices(p);
      setSavedPrices(p);
    } catch {
      // the page stays as it was
    } finally {
      setLoading(false);
    }
  }, [businessId]);

  useEffect(() => {
    void load();
  }, [load]);
  useEffect(() => () => void (flashTimer.current && clearTimeout(flashTimer.current)), []);

  const branch = branches.find((b) => b.id === branchId) ?? null;
  const city = branch?.city || text(business?.city);
  const district = branch?.district || text(business?.district);

  // The working district is selected as soon as it is known, unless a choice was made already.
  useEffect(() => {
    if (district) setDistricts((cur) => (cur.length === 0 ? [district] : cur));
  }, [district]);

  const slug = citySlug(city);
  useEffect(() => {
    if (!slug) return;
    const mine = ++boundsSeq.current;
    setBoundsLoading(true);
    fetchBoundaries(slug)
      .then((r) => {
        if (mine !== boundsSeq.current) return;
        setNames(districtNames(r.districts));
        setHoods(deriveNeighborhoods(r.neighborhoods));
        setDistrictShapes(r.districts);
        setHoodShapes(r.neighborhoods);
      })
      .catch(() => {
        if (mine !== boundsSeq.current) return;
        setNames([]);
        setHoods([]);
        setDistrictShapes(null);
        setHoodShapes(null);
      })
      .finally(() => {
        if (mine === boundsSeq.current) setBoundsLoading(false);
      });
  }, [slug]);

  const allDistrictShapes = useMemo(() => collectionFeatures(districtShapes), [districtShapes]);
  const chosenDistrictShapes = useMemo(() => districtFeatures(districtShapes, districts), [districtShapes, districts]);
  const allHoodShapes = useMemo(() => collectionFeatures(hoodShapes), [hoodShapes]);
  const { groups, total } = useMemo(() => groupNeighborhoods(hoods, districts, hoodSearch), [hoods, districts, hoodSearch]);
  const selectedSet = useMemo(() => new Set(selected), [selected]);
  const dirty = useMemo(() => hasUnsavedChanges(selected, savedIds, prices, savedPrices), [selected, savedIds, prices, savedPrices]);
  const allIds = useMemo(() => selectAllIds(hoods, districts), [hoods, districts]);
  const allSelected = allIds.length > 0 && allIds.length === selected.length && allIds.every((id) => selectedSet.has(id));
  const shownNames = names.filter((n) => n.toLocaleLowerCase('tr').includes(districtSearch.toLocaleLowerCase('tr')));

  const toggleDistrict = (name: string) => setDistricts((cur) => (cur.includes(name) ? cur.filter((d) => d !== name) : [...cur, name]));
  const districtIds = (name: string) => hoods.filter((n) => n.district === name).map((n) => n.id);
  // On the map a district's shape or label selects all of it, or clears it when all was chosen.
  const onMapDistrict = (name: string) => {
    const ids = districtIds(name);
    setSelected((cur) => (ids.every((id) => cur.includes(id)) ? removeIds(cur, ids) : addIds(cur, ids)));
  };

  const chooseBranch = (id: string) => {
    setBranchId(id);
    setDistricts([]);
    setSelected([]);
  };

  const undo = () => {
    setSelected(savedIds);
    setPrices(savedPrices);
    setSaveError(null);
  };

  const save = async () => {
    if (!businessId || !dirty || saving) return;
    setSaving(true);
    setSaveError(null);
    try {
      await saveDeliveryZones(businessId, selected, prices);
      setSavedIds(selected);
      setSavedPrices(prices);
      setFlash(true);
      if (flashTimer.current) clearTimeout(flashTimer.current);
      flashTimer.current = setTimeout(() => setFlash(false), SAVED_FLASH_MS);
    } catch (error) {
      // The edits and the unsaved state stay; the server's reason is shown beside the buttons.
      setSaveError(refusalText(error, language, language === 'tr' ? 'Kaydedilemedi' : 'Could not be saved'));
    } finally {
      setSaving(false);
    }
  };

  if (!businessId) return <p className="p-6 text-muted-foreground">{tz.noBusinessFound}</p>;

  const status = saving ? tz.saving : flash ? `✓ ${tz.saved}` : dirty ? tz.unsavedChanges : `${selected.length} ${tz.neighborhoodSelected}`;
  const setOne = (id: string, field: keyof Price, v: string) => setPrices((p) => setPrice(p, id, field, v));

  return (
    <div className="flex min-h-full flex-col gap-5" data-testid="delivery-zones-page">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="flex items-center gap-2 text-2xl font-bold">
            <Truck className="size-6 text-primary" aria-hidden />
            {tz.title}
          </h1>
          <p className="text-sm text-muted-foreground" data-testid="delivery-description">
            {tz.description}
            {city ? ` — ${city}${district ? ` / ${district}` : ''}` : ''}
          </p>
        </div>
        <div className="flex gap-2">
          {branches.length > 1 ? (
            <select className="input w-52" aria-label={t.nav.subeler} value={branchId ?? ''} onChange={(e) => chooseBranch(e.target.value)} data-testid="delivery-branch-select">
              {branches.map((b) => (
                <option key={b.id} value={b.id}>
                  {b.name}
                </option>
              ))}
            </select>
          ) : null}
          <button type="button" className="btn-secondary" aria-label={language === 'tr' ? 'Yenile' : 'Refresh'} onClick={() => void load()}>
            <RefreshCw className={cn('size-4', loading && 'animate-spin')} aria-hidden />
          </button>
        </div>
      </div>

      {loading ? (
        <PageLoader />
      ) : !city ? (
        <div className="card flex items-start gap-3 border-yellow-300 bg-yellow-50 p-4 dark:bg-yellow-500/10" role="status">
          <AlertTriangle className="size-5 text-yellow-600" aria-hidden />
          <div>
            <p className="font-medium">{tz.noCitySelected}</p>
            <p className="text-sm text-muted-foreground">{tz.setCityFirst}</p>
          </div>
        </div>
      ) : (
        <>
          <section className="card flex flex-col gap-3 p-4" data-onboarding-id="delivery-zones-list" aria-label={tz.districtTitle}>
            <h2 className="font-semibold">
              {tz.districtTitle} <span className="text-sm font-normal text-muted-foreground">{districts.length} {tz.districtSelected}</span>
            </h2>
            {districts.length > 0 ? (
              <div className="flex flex-wrap gap-2">
                {districts.map((d) => (
                  <span key={d} className="badge badge-green gap-1" data-testid="district-chip">
                    {d}
                    <button type="button" aria-label={`${d} ×`} onClick={() => toggleDistrict(d)}>
                      <X className="size-3" aria-hidden />
                    </button>
                  </span>
                ))}
              </div>
            ) : null}
            <div className="relative">
              <Search className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden />
              <input className="input pl-9" aria-label={tz.districtSearch} placeholder={tz.districtSearch} value={districtSearch} onChange={(e) => setDistrictSearch(e.target.value)} />
            </div>
            {boundsLoading ? (
              <p className="flex items-center gap-2 text-sm text-muted-foreground">
                <Loader2 className="size-4 animate-spin" aria-hidden />
                {tz.loadingMap}
              </p>
            ) : (
              <div className="grid grid-cols-2 gap-2 md:grid-cols-4 xl:grid-cols-6" data-testid="district-list">
                {shownNames.map((name) => (
                  <label key={name} className="flex items-center gap-2 text-sm">
                    <input type="checkbox" checked={districts.includes(name)} onChange={() => toggleDistrict(name)} />
                    {name}
                  </label>
                ))}
              </div>
            )}
          </section>

          {districts.length > 0 ? (
            <section className="card flex flex-col gap-3 p-4" data-onboarding-id="delivery-zones-map" aria-label={tz.mapTitle}>
              <div className="flex items-center justify-between">
                <h2 className="flex items-center gap-2 font-semibold">
                  <MapIcon className="size-4" aria-hidden />
                  {tz.mapTitle}
                </h2>
                <button type="button" className="btn-secondary h-8" onClick={() => setShowMap((v) => !v)}>
                  {showMap ? tz.hideMap : tz.showMap}
                </button>
              </div>
              {showMap ? (
                <>
                  <DeliveryMap
                    label={tz.mapTitle}
                    boundaries={districtShapes}
                    allDistricts={allDistrictShapes}
                    districts={chosenDistrictShapes}
                    neighborhoodShapes={allHoodShapes}
                    groups={groups}
                    selected={selectedSet}
                    onDistrict={onMapDistrict}
                    onNeighborhood={(id) => setSelected((cur) => toggleId(cur, id))}
                  />
                  <p className="text-xs text-muted-foreground">{tz.mapHint}</p>
                </>
              ) : null}
            </section>
          ) : null}

          {districts.length > 0 ? (
            <section className="card flex flex-col gap-3 p-4" aria-label={tz.neighborhoodTitle} data-testid="neighborhood-card">
              <div className="flex flex-wrap items-center justify-between gap-2">
                <h2 className="font-semibold">
                  {tz.neighborhoodTitle}{' '}
                  <span className="text-sm font-normal text-muted-foreground" data-testid="neighborhood-count">
                    {selected.length} / {total} {tz.neighborhoodSelected}
                  </span>
                </h2>
                <div className="flex gap-2">
                  <button type="button" className="btn-secondary h-8" disabled={allSelected} onClick={() => setSelected(allIds)}>
                    {tz.selectAll}
                  </button>
                  <button type="button" className="btn-secondary h-8" disabled={selected.length === 0} onClick={() => setSelected([])}>
                    {tz.clearAll}
                  </button>
                </div>
              </div>
              <input className="input" aria-label="Mahalle ara..." placeholder="Mahalle ara..." value={hoodSearch} onChange={(e) => setHoodSearch(e.target.value)} />
              {selected.length > 0 ? (
                <div className="flex flex-wrap items-end gap-3 rounded-lg bg-muted/50 p-3" data-testid="bulk-row">
                  <span className="text-sm font-medium">
                    {tz.bulkSettings} ({selected.length} {tz.neighborhoods}):
                  </span>
                  <label className="flex flex-col gap-1 text-xs" htmlFor="dz-bulk-min">
                    {tz.minBasket}
                    <input id="dz-bulk-min" type="number" min={0} step="0.01" className="input h-8 w-28" placeholder="0" value={bulkMin} onChange={(e) => setBulkMin(e.target.value)} />
                  </label>
                  <label className="flex flex-col gap-1 text-xs" htmlFor="dz-bulk-fee">
                    {tz.deliveryFee}
                    <input id="dz-bulk-fee" type="number" min={0} step="0.01" className="input h-8 w-28" placeholder="0" value={bulkFee} onChange={(e) => setBulkFee(e.target.value)} />
                  </label>
                  <button type="button" className="btn-primary h-8" disabled={bulkMin === '' && bulkFee === ''} onClick={() => setPrices((p) => applyBulk(p, selected, bulkMin, bulkFee))}>
                    {tz.applyBulk}
                  </button>
                </div>
              ) : null}
              {groups.length === 0 && hoodSearch ? (
                <p className="text-sm text-muted-foreground">
                  &quot;{hoodSearch}&quot; {tz.noResults}
                </p>
              ) : null}
              <div className="flex flex-col gap-2">
                {groups.map((g) => {
                  const open = expanded.has(g.district);
                  const on = g.shown.filter((n) => selectedSet.has(n.id)).length;
                  const ids = g.all.map((n) => n.id);
                  return (
                    <div key={g.district} className="rounded-lg border border-border" data-testid="neighborhood-group" data-district={g.district}>
                      <div className="flex items-center justify-between gap-2 px-3 py-2">
                        <button
                          type="button"
                          className="flex flex-1 items-center gap-2 text-left text-sm font-medium"
                          aria-expanded={open}
                          onClick={() => setExpanded((cur) => {
                            const next = new Set(cur);
                            if (next.has(g.district)) next.delete(g.district);
                            else next.add(g.district);
                            return next;
                          })}
                        >
                          {open ? <ChevronDown className="size-4" aria-hidden /> : <ChevronRight className="size-4" aria-hidden />}
                          {g.district}
                          <span className="text-muted-foreground">({on}/{g.shown.length})</span>
                        </button>
                        <button type="button" className="btn-ghost h-7 px-2 text-xs" disabled={g.shown.every((n) => selectedSet.has(n.id))} onClick={() => setSelected((cur) => addIds(cur, ids))}>
                          {tz.all}
                        </button>
                        <button type="button" className="btn-ghost h-7 px-2 text-xs" onClick={() => setSelected((cur) => removeIds(cur, ids))}>
                          {tz.clear}
                        </button>
                      </div>
                      {open ? (
                        <ul className="grid gap-1 border-t border-border p-2 lg:grid-cols-2">
                          {g.shown.map((n) => {
                            const chosen = selectedSet.has(n.id);
                            const price = prices[n.id] ?? { minOrderAmount: 0, deliveryFee: 0 };
                            return (
                              <li key={n.id} className={cn('flex flex-wrap items-center gap-2 rounded-md px-2 py-1', chosen && 'bg-green-50 dark:bg-green-500/10')} data-testid="neighborhood" data-id={n.id}>
                                <label className="flex min-w-40 flex-1 items-center gap-2 text-sm">
                                  <input type="checkbox" checked={chosen} onChange={() => setSelected((cur) => toggleId(cur, n.id))} />
                                  {n.name}
                                </label>
                                {chosen ? (
                                  <>
                                    <PriceField id={`dz-min-${n.id}`} label={tz.minBasket} value={price.minOrderAmount} onChange={(v) => setOne(n.id, 'minOrderAmount', v)} />
                                    <PriceField id={`dz-fee-${n.id}`} label={tz.deliveryFee} value={price.deliveryFee} onChange={(v) => setOne(n.id, 'deliveryFee', v)} />
                                  </>
                                ) : null}
                              </li>
                            );
                          })}
                        </ul>
                      ) : null}
                    </div>
                  );
                })}
              </div>
            </section>
          ) : null}
        </>
      )}

      <div className="sticky bottom-0 z-10 mt-auto flex flex-wrap items-center justify-between gap-3 border-t border-border bg-card/95 px-4 py-3 backdrop-blur" data-testid="delivery-footer">
        <span className={cn('text-sm', dirty && !saving && !flash ? 'font-medium text-orange-600 dark:text-orange-400' : 'text-muted-foreground')} role="status" data-testid="delivery-status">
          {status}
          {saveError ? <span className="ml-2 text-destructive">{saveError}</span> : null}
        </span>
        <div className="flex gap-2">
          <button type="button" className="btn-secondary" disabled={!dirty || saving} onClick={undo}>
            {tz.undo}
          </button>
          <button type="button" className="btn-primary" disabled={!dirty || saving} onClick={() => void save()} data-testid="delivery-save">
            {saving ? <Loader2 className="size-4 animate-spin" aria-hidden /> : flash ? <Check className="size-4" aria-hidden /> : null}
            {saving ? tz.saving : flash ? tz.saved : tz.save}
          </button>
        </div>
      </div>
    </div>
  );
}
