import { useAppStore } from '@/store/appStore';

/**
 * The families of writes the marketplace tells apart for a branch manager's role (the business record's
 * `permissions` lists those the signed-in account may use). The server refuses the others; the panel does not
 * offer them, or shows why.
 */
export type WriteFamily = 'daily' | 'branchCatalog' | 'sharedCatalog' | 'branchSettings' | 'branch' | 'business';

type Lang = 'tr' | 'en' | 'az';

const ROLE_LABELS: Record<string, Record<Lang, string>> = {
  full: { tr: 'Tam Yetki', en: 'Full Access', az: 'Tam Səlahiyyət' },
  products_full: { tr: 'Ürün Yöneticisi', en: 'Product Manager', az: 'Məhsul Meneceri' },
  products_branch_only: { tr: 'Şube Ürünleri', en: 'Branch Products', az: 'Filial Məhsulları' },
  branch_settings: { tr: 'Şube Ayarları', en: 'Branch Settings', az: 'Filial Tənzimləmələri' },
  readonly: { tr: 'Sadece Görüntüle', en: 'View Only', az: 'Yalnız Görüntülə' },
  custom: { tr: 'Özel', en: 'Custom', az: 'Xüsusi' },
};

const WHAT: Record<WriteFamily, Record<Lang, string>> = {
  daily: { tr: 'günlük işlemleri (sipariş, satış, randevu, mesaj) yapmaya', en: 'daily work (orders, sales, appointments, messages)', az: 'gündəlik işlərə (sifariş, satış, görüş, mesaj)' },
  branchCatalog: { tr: 'şubenin ürün ve hizmetlerini değiştirmeye', en: "changing the branch's products and services", az: 'filialın məhsul və xidmətlərini dəyişməyə' },
  sharedCatalog: { tr: 'ortak kataloğu ve kategorileri değiştirmeye', en: 'changing the shared catalog and categories', az: 'ortaq kataloqu və kateqoriyaları dəyişməyə' },
  branchSettings: { tr: 'şube ayarlarını değiştirmeye', en: 'changing the branch settings', az: 'filial tənzimləmələrini dəyişməyə' },
  branch: { tr: 'bu işlemi yapmaya', en: 'this action', az: 'bu əməliyyata' },
  business: { tr: 'işletme genelindeki ayarları değiştirmeye', en: 'business-wide changes', az: 'bütün biznes üzrə dəyişikliklərə' },
};

const lang = (language: string): Lang => (language === 'en' || language === 'az' ? language : 'tr');

/** Whether the permissions allow a family; unknown permissions (null) leave the decision to the server. */
export const allows = (permissions: readonly string[] | null, family: WriteFamily) => permissions === null || permissions.includes(family);

/** Why a write is not offered, in the panel's language. */
export function refusalReason(managerRole: string | null, permissions: readonly string[] | null, family: WriteFamily, language: string): string {
  const l = lang(language);
  if (family === 'business' || !managerRole) {
    return { tr: 'Bu işlem yalnızca işletme sahibine ve yöneticilerine açık', en: 'Only the owner and business admins can do this', az: 'Bu əməliyyat yalnız biznes sahibi və idarəçiləri üçündür' }[l];
  }
  const label = ROLE_LABELS[managerRole]?.[l] ?? managerRole;
  if (permissions !== null && permissions.length === 0) {
    return { tr: `Yetkiniz yalnızca görüntülemeye izin veriyor ("${label}")`, en: `Your role allows viewing only ("${label}")`, az: `Səlahiyyətiniz yalnız baxmağa icazə verir ("${label}")` }[l];
  }
  return {
    tr: `"${label}" yetkisi ${WHAT[family].tr} izin vermiyor`,
    en: `The "${label}" role does not allow ${WHAT[family].en}`,
    az: `"${label}" səlahiyyəti ${WHAT[family].az} icazə vermir`,
  }[l];
}

export interface Can {
  allowed: boolean;
  /** Empty when allowed. */
  reason: string;
}

/** What a component assumes when its page names no limit. */
export const ALLOWED: Can = { allowed: true, reason: '' };

/** Whether the signed-in account may make writes of this family at the selected business, and why not. */
export function useCan(family: WriteFamily): Can {
  const permissions = useAppStore((s) => s.businessPermissions);
  const managerRole = useAppStore((s) => s.managerRole);
  const language = useAppStore((s) => s.language);
  const allowed = allows(permissions, family);
  return { allowed, reason: allowed ? '' : refusalReason(managerRole, permissions, family, language) };
}
