export interface User {
  _id: string;
  name?: string;
  email?: string;
  phone?: string;
  role?: string;
  extraRoles?: string[];
  isActive?: boolean;
  avatar?: string;
  createdAt?: string;
}

export interface Branch {
  id?: string | number;
  _id?: string;
  name?: string;
  features?: Record<string, boolean>;
}

export interface Business {
  id?: string | number;
  _id?: string;
  name?: string;
  slug?: string;
  businessId?: string;
  businessType?: string;
  features?: Record<string, boolean>;
  modules?: Record<string, boolean>;
  branches?: Branch[];
  /** The write families the signed-in account may use here (the server's answer); absent from older servers. */
  permissions?: string[];
  /** A branch manager's role at this business. */
  managerRole?: string;
}

export type Theme = 'light' | 'dark';
export type Language = 'tr' | 'en' | 'az';
export type PendingUrunlerTab = 'packages' | 'package-requests';
