import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

export function insertUpload(
  db: Db,
  u: { id: string; businessId: string; userId: string; path: string; mimeType: string; size: number; createdAt: string },
): void {
  prep(db, 'INSERT INTO uploads (id, business_id, user_id, path, mime_type, size, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)').run(
    u.id,
    u.businessId,
    u.userId,
    u.path,
    u.mimeType,
    u.size,
    u.createdAt,
  );
}

export const countUploads = (db: Db) => (prep(db, 'SELECT COUNT(*) AS n FROM uploads').get() as { n: number }).n;
