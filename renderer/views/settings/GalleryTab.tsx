import { useRef } from 'react';
import { ImagePlus, Loader2, Trash2 } from 'lucide-react';
import { pick } from '@/i18n';
import { resolvePictureUrl } from '@/lib/pictureUrl';

interface Props {
  language: string;
  gallery: string[];
  uploading: boolean;
  onAdd: (files: File[]) => void;
  onRemove: (url: string) => void;
  photos: { src: string; source: 'google' | 'yandex' }[];
  photosLoading: boolean;
}

export function GalleryTab({ language, gallery, uploading, onAdd, onRemove, photos, photosLoading }: Props) {
  const p = (tr: string, en: string) => pick(language, tr, en);
  const input = useRef<HTMLInputElement>(null);
  return (
    <div className="flex flex-col gap-4" data-testid="gallery-tab">
      <section className="card p-5">
        <div className="flex flex-wrap items-start justify-between gap-3">
          <div>
            <h2 className="font-semibold">{p('Galeri', 'Gallery')}</h2>
            <p className="text-sm text-muted-foreground">{p('Fotoğrafları yükleyin, sıralayın ve kaydedin.', 'Upload, manage, and save gallery images.')}</p>
          </div>
          <button type="button" className="btn-primary" disabled={uploading} onClick={() => input.current?.click()} data-testid="gallery-add">
            <ImagePlus className="size-4" aria-hidden="true" />
            {uploading ? p('Yükleniyor...', 'Uploading...') : p('Fotoğraf ekle', 'Add photos')}
          </button>
          <input
            ref={input}
            type="file"
            accept="image/*"
            multiple
            className="hidden"
            data-testid="gallery-input"
            onChange={(e) => {
              const files = Array.from(e.target.files ?? []);
              if (files.length) onAdd(files);
              e.target.value = '';
            }}
          />
        </div>
        {gallery.length === 0 ? (
          <p className="mt-4 text-sm text-muted-foreground">{p('Henüz galeri fotoğrafı yok.', 'No gallery images yet.')}</p>
        ) : (
          <ul className="mt-4 grid grid-cols-2 gap-3 md:grid-cols-4">
            {gallery.map((url, i) => (
              <li key={`${url}-${i}`} className="group relative aspect-square overflow-hidden rounded-lg border border-border" data-testid="gallery-item">
                {/* eslint-disable-next-line @next/next/no-img-element */}
                <img src={resolvePictureUrl(url)} alt={`${p('Galeri', 'Gallery')} ${i + 1}`} className="size-full object-cover" />
                <button
                  type="button"
                  className="absolute top-2 right-2 hidden rounded-full bg-red-600 p-1.5 text-white group-focus-within:block group-hover:block"
                  title={p('Kaldır', 'Remove')}
                  aria-label={p('Kaldır', 'Remove')}
                  onClick={() => onRemove(url)}
                >
                  <Trash2 className="size-4" aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
        )}
        <p className="mt-3 text-xs text-muted-foreground">{p("Not: Değişiklikler Kaydet'e basınca sunucuya yazılır.", 'Note: Changes are saved to the server when you click Save.')}</p>
      </section>
      <section className="card p-5" data-testid="review-photos">
        <h2 className="font-semibold">{p('Yorum Fotoğrafları', 'Review Photos')}</h2>
        <p className="text-sm text-muted-foreground">
          {p(
            'Google ve Yandex yorumlarından gelen fotoğraflar. (İşletme galerisinden ayrı, salt okunur.)',
            'Photos from Google and Yandex reviews. (Separate from business gallery, read-only.)',
          )}
        </p>
        {photosLoading && photos.length === 0 ? (
          <p className="mt-4 flex items-center gap-2 text-sm text-muted-foreground">
            <Loader2 className="size-4 animate-spin" aria-hidden="true" />
            {p('Fotoğraflar yükleniyor...', 'Loading photos...')}
          </p>
        ) : photos.length === 0 ? (
          <p className="mt-4 text-sm text-muted-foreground">{p('Henüz yorum fotoğrafı bulunamadı.', 'No review photos found yet.')}</p>
        ) : (
          <ul className="mt-4 grid grid-cols-3 gap-3 md:grid-cols-6">
            {photos.map((photo, i) => (
              <li key={`${photo.src}-${i}`} className="relative aspect-square overflow-hidden rounded-lg border border-border">
                {/* eslint-disable-next-line @next/next/no-img-element */}
                <img src={photo.src} alt={`${p('Yorum fotoğrafı ', 'Review photo ')}${i + 1}`} className="size-full object-cover" />
                {/* Dark text: white on these two brand colours is below the contrast small text needs. */}
                <span
                  className="absolute bottom-1 left-1 rounded px-1.5 text-xs font-semibold text-zinc-950"
                  style={{ backgroundColor: photo.source === 'google' ? '#4285F4' : '#FC3F1D' }}
                >
                  {photo.source === 'google' ? 'Google' : 'Yandex'}
                </span>
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}
