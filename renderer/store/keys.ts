/** Businesses and branches are compared as the text of `id`, else `_id`. */
export function entityKey(entity: { id?: unknown; _id?: unknown } | null | undefined): string | null {
  if (!entity) return null;
  if (entity.id !== undefined && entity.id !== null && entity.id !== '') return String(entity.id);
  if (entity._id !== undefined && entity._id !== null && entity._id !== '') return String(entity._id);
  return null;
}

/** The database id: `_id`, else `id`. */
export function objectKey(entity: { id?: unknown; _id?: unknown }): string | null {
  if (entity._id !== undefined && entity._id !== null && entity._id !== '') return String(entity._id);
  if (entity.id !== undefined && entity.id !== null && entity.id !== '') return String(entity.id);
  return null;
}
