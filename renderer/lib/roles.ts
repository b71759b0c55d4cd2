/** Account roles admitted to the workspace, in this order. */
export const PANEL_ROLES = ['vendor', 'admin', 'businessAdmin', 'branchAdmin'] as const;

export function isPanelRole(role: unknown): boolean {
  return typeof role === 'string' && (PANEL_ROLES as readonly string[]).includes(role);
}

export const ROLE_REFUSED = 'Bu uygulama yalnızca esnaf ve yönetici hesapları içindir.';
