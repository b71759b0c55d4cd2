import { useRef } from 'react';
import { Check, ImagePlus, MapPin, Star, Upload } from 'lucide-react';
import { pick } from '@/i18n';
import { resolvePictureUrl } from '@/lib/pictureUrl';
import { CATEGORY_TREE, categoryName, type Category } from './categories';
import { CategoryPicker } from './CategoryPicker';
import { MapPicker } from './MapPicker';
import type { ProfileForm } from './model';

interface Props {
  language: string;
  form: ProfileForm;
  onChange: (patch: Partial<ProfileForm>) => void;
  branchName: string | null;
  businessSlug: string;
  rating: number | undefined;
  categories: Category[];
  onUpload: (kind: 'cover' | 'logo', file: File) => void;
}

function Field({ id, label, children, hint }: { id: string; label: string; children: React.ReactNode; hint?: string }) {
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      {children}
      {hint ? <p className="text-xs text-muted-foreground">{hint}</p> : null}
    </div>
  );
}

export function GeneralTab({ language, form, onChange, branchName, businessSlug, rating, categories, onUpload }: Props) {
  const p = (tr: string, en: string) => pick(language, tr, en);
  const branch = branchName !== null;
  const coverInput = useRef<HTMLInputElement>(null);
  const logoInput = useRef<HTMLInputElement>(null);
  const primary = CATEGORY_TREE.find((c) => c.categoryId === form.primaryCategoryId);
  const badge = primary ? categoryName(primary.name, language === 'en' || language === 'az' ? language : 'tr') : branch ? p('Şube', 'Branch') : p('İşletme', 'Business');
  const chooser = (kind: 'cover' | 'logo', ref: React.RefObject<HTMLInputElement | null>) => (
    <input
      ref={ref}
      type="file"
      accept="image/*"
      className="hidden"
      data-testid={`${kind}-input`}
      onChange={(e) => {
        const file = e.target.files?.[0];
        if (file) onUpload(kind, file);
        e.target.value = '';
      }}
    />
  );
  const text = (key: keyof ProfileForm, label: string, placeholder?: string) => (
    <Field id={`settings-${key}`} label={label}>
      <input id={`settings-${key}`} className="input" value={String(form[key])} placeholder={placeholder} onChange={(e) => onChange({ [key]: e.target.value })} />
    </Field>
  );

  return (
    <div className="flex flex-col gap-5" data-testid="general-tab">
      {branch ? (
        <p className="rounded-lg bg-blue-50 p-3 text-sm text-blue-900 dark:bg-blue-900/30 dark:text-blue-200">
          {language === 'tr'
            ? `Şu anda ${branchName || 'Şube'} bilgilerini düzenliyorsunuz. Görseller tüm şubeler için ortaktır.`
            : `You are editing ${branchName || 'Branch'} details. Images are shared across all branches.`}
        </p>
      ) : null}

      <section className="card p-5" data-testid="live-preview">
        <h2 className="font-semibold">{p('Canlı Önizleme', 'Live preview')}</h2>
        <p className="text-sm text-muted-foreground">{p('Kapak veya logoya tıklayarak görseli değiştirin.', 'Click the cover or logo to change the image.')}</p>
        <div className="mt-3 max-w-md overflow-hidden rounded-xl border border-border">
          <button
            type="button"
            className="group relative block aspect-[2/1] min-h-[120px] w-full bg-muted"
            title={p('Kapak fotoğrafını değiştir', 'Change cover photo')}
            onClick={() => coverInput.current?.click()}
          >
            {form.coverImage ? (
              // eslint-disable-next-line @next/next/no-img-element
              <img src={resolvePictureUrl(form.coverImage)} alt="" className="absolute inset-0 size-full object-cover" onError={(e) => (e.currentTarget.style.display = 'none')} />
            ) : null}
            <span className="absolute inset-0 bg-gradient-to-b from-transparent to-black/60" />
            <span className="absolute top-2 left-2 rounded-full bg-black/60 px-2 py-0.5 text-xs text-white" data-testid="preview-badge">
              {badge}
            </span>
            <span className="absolute inset-0 flex items-center justify-center gap-2 text-sm text-white opacity-0 group-hover:opacity-100 group-focus-visible:opacity-100">
              <ImagePlus className="size-4" aria-hidden="true" />
              {p('Kapak fotoğrafını değiştir', 'Change cover photo')}
            </span>
          </button>
          <div className="flex gap-3 p-3">
            <button
              type="button"
              title={p('Logo değiştir', 'Change logo')}
              className="flex size-14 shrink-0 flex-col items-center justify-center overflow-hidden rounded-lg border border-border bg-muted text-xs"
              onClick={() => logoInput.current?.click()}
            >
              {form.logo ? (
                // eslint-disable-next-line @next/next/no-img-element
                <img src={resolvePictureUrl(form.logo)} alt="" className="size-full object-cover" />
              ) : (
                <>
                  <Upload className="size-4" aria-hidden="true" />
                  {p('Yükle', 'Upload')}
                </>
              )}
            </button>
            <div className="min-w-0 flex-1">
              <div className="font-semibold" data-testid="preview-name">
                {form.name || p('İşletme Adı', 'Business name')}
              </div>
              <p className="line-clamp-2 text-sm text-muted-foreground">{form.description || p('Açıklama', 'Description')}</p>
              <div className="mt-1 flex items-center gap-2 text-xs">
                <span className="flex items-center gap-1 rounded-full bg-amber-100 px-2 py-0.5 text-amber-900 dark:bg-amber-900/40 dark:text-amber-200">
                  <Star className="size-3" aria-hidden="true" />
                  {typeof rating === 'number' && rating > 0 ? rating.toFixed(1) : '0.0'}
                </span>
                <span className="flex min-w-0 items-center gap-1 truncate text-muted-foreground">
                  <MapPin className="size-3 shrink-0" aria-hidden="true" />
                  {form.address || p('Adres', 'Address')}
                </span>
              </div>
            </div>
          </div>
        </div>
        {chooser('cover', coverInput)}
        {chooser('logo', logoInput)}
      </section>

      <section className="card flex flex-col gap-4 p-5">
        <div>
          <h2 className="font-semibold">{p('Temel Bilgiler', 'Basic info')}</h2>
          <p className="text-sm text-muted-foreground">
            {branch
              ? p('Şube adı ve açıklama gibi bilgileri düzenleyin.', 'Edit branch name and description.')
              : p('İşletme adı, kategori ve açıklamayı düzenleyin.', 'Edit business name, category and description.')}
          </p>
        </div>
        {text(
          'name',
          language === 'tr' ? (branch ? 'Şube Adı' : 'İşletme Adı') : 'Name',
          branch ? p('Örn: Kadıköy Şubesi', 'e.g., Central Branch') : p('İşletmenizin adı', 'Your business name'),
        )}
        <Field id="settings-slug" label={p('URL Bağlantısı (Slug)', 'URL Slug')} hint={p('İpucu: URL için kısa ve benzersiz bir isim kullanın.', 'Tip: Use a short unique name for the URL.')}>
          <div className="flex items-center gap-2">
            <span className="text-sm text-muted-foreground">{p('isletme', 'business')}/</span>
            <input
              id="settings-slug"
              className="input"
              value={form.slug || businessSlug}
              placeholder={p('benzersiz-isim', 'unique-name')}
              onChange={(e) => onChange({ slug: e.target.value })}
              disabled={branch}
            />
            <Check className="size-4 shrink-0 text-green-600" aria-hidden="true" />
          </div>
        </Field>
        {!branch ? (
          <div className="flex flex-col gap-1">
            <span className="text-sm font-medium">{p('Kategori', 'Category')}</span>
            <CategoryPicker
              language={language}
              server={categories}
              choice={{ categoryIds: form.categoryIds, primaryCategoryId: form.primaryCategoryId }}
              onChange={(c) => onChange({ categoryIds: c.categoryIds, primaryCategoryId: c.primaryCategoryId })}
            />
          </div>
        ) : null}
        <Field id="settings-description" label={p('Açıklama', 'Description')} hint={p('Kısa, net ve müşteriye faydayı anlatan bir açıklama yazın.', 'Write a short, clear description focused on customer value.')}>
          <textarea id="settings-description" rows={4} className="input h-auto py-2" value={form.description} onChange={(e) => onChange({ description: e.target.value })} />
        </Field>
      </section>

      <section className="card flex flex-col gap-4 p-5">
        <div>
          <h2 className="font-semibold">{p('İletişim ve Konum', 'Contact & Location')}</h2>
          <p className="text-sm text-muted-foreground">{p('Müşterilerinizin size ulaşabileceği bilgiler.', 'How customers can reach you.')}</p>
        </div>
        <div className="grid gap-4 md:grid-cols-2">
          {text('phone', p('Telefon', 'Phone'), '+90 5XX XXX XX XX')}
          {text('whatsapp', 'WhatsApp', '+90 5XX XXX XX XX')}
          {text('email', p('E-posta', 'Email'))}
          {!branch ? text('website', p('Web sitesi', 'Website')) : null}
          {!branch ? text('instagram', 'Instagram') : null}
          {!branch ? text('facebook', 'Facebook') : null}
        </div>
        <Field id="settings-address" label={p('Adres', 'Address')}>
          <textarea id="settings-address" rows={2} className="input h-auto py-2" value={form.address} onChange={(e) => onChange({ address: e.target.value })} />
        </Field>
        <div className="grid gap-4 md:grid-cols-2">
          {text('city', p('Şehir', 'City'))}
          {text('district', p('İlçe', 'District'))}
        </div>
        <div className="flex flex-col gap-2">
          <span className="text-sm font-medium">{p('Harita Konumu', 'Map Location')}</span>
          <MapPicker
            lat={form.locationLat}
            lng={form.locationLng}
            label={p('Harita Konumu', 'Map Location')}
            onChange={(lat, lng) => onChange({ locationLat: lat, locationLng: lng })}
          />
          {Number.isFinite(form.locationLat) && Number.isFinite(form.locationLng) ? (
            <p className="text-xs text-muted-foreground" data-testid="coordinates">
              {p('Koordinatlar:', 'Coordinates:')} {form.locationLat.toFixed(5)}, {form.locationLng.toFixed(5)}
            </p>
          ) : null}
        </div>
      </section>
    </div>
  );
}
