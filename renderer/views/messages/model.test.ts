import { describe, expect, it } from 'vitest';
import { alreadyShown, appendUnique, applyLiveToList, avatarUrl, conversationTitle, isOwnMessage, matchesSearch, type Conversation } from './model';

const list: Conversation[] = [
  { _id: 'c1', title: 'Ayşe', unreadCount: 0, lastMessagePreview: 'eski' },
  { _id: 'c2', other: { name: 'Mehmet' }, unreadCount: 2 },
];

describe('live messages in the conversation list', () => {
  it.each<[string, Parameters<typeof applyLiveToList>[1], string | null, Partial<Conversation> | 'missing']>([
    ['another conversation gains one unread', { conversationId: 'c2', preview: 'selam', lastMessageAt: 'T1' }, 'c1', { unreadCount: 3, lastMessagePreview: 'selam', lastMessageAt: 'T1' }],
    ['the open conversation stays at zero', { conversationId: 'c1', preview: 'yeni' }, 'c1', { unreadCount: 0, lastMessagePreview: 'yeni' }],
    ['without a preview the text is used', { conversationId: 'c1', message: { text: 'metin', createdAt: 'T2' } }, null, { unreadCount: 1, lastMessagePreview: 'metin', lastMessageAt: 'T2' }],
    ['without either the preview is kept', { conversationId: 'c1', message: {} }, null, { lastMessagePreview: 'eski' }],
    ['an empty preview does not hide the text', { conversationId: 'c1', preview: '', message: { text: 'metin' } }, null, { lastMessagePreview: 'metin' }],
    ['an empty preview and text keep the old preview', { conversationId: 'c1', preview: '', message: { text: '' } }, null, { lastMessagePreview: 'eski' }],
    ['an unlisted conversation reloads the list', { conversationId: 'c9', preview: 'x' }, 'c1', 'missing'],
  ])('%s', (_name, payload, openId, expected) => {
    const out = applyLiveToList(list, payload, openId);
    if (expected === 'missing') {
      expect(out.missing).toBe(true);
      expect(out.list).toEqual(list);
    } else {
      expect(out.missing).toBe(false);
      expect(out.list.find((c) => c._id === payload.conversationId)).toMatchObject(expected);
    }
  });
});

describe('messages and conversations', () => {
  it('a message already shown by _id, or by an id equal to its _id, is not appended again', () => {
    const shown = [{ _id: 'm1', text: 'a' }, { id: 'm2', text: 'b' }];
    expect(alreadyShown(shown, { _id: 'm1' })).toBe(true);
    expect(alreadyShown(shown, { _id: 'm2' })).toBe(true);
    expect(alreadyShown(shown, { _id: 'm3' })).toBe(false);
    expect(appendUnique(shown, { _id: 'm1', text: 'again' })).toBe(shown);
    expect(appendUnique(shown, { _id: 'm3' })).toHaveLength(3);
  });

  it('titles, search, avatars and own messages', () => {
    expect(conversationTitle({ _id: 'abcdef123' })).toBe('Konuşma abcdef');
    expect(conversationTitle({ _id: 'x', other: { name: 'Ali' } })).toBe('Ali');
    expect(matchesSearch({ _id: 'x', title: 'İsmail Kaya' }, '  ismail ')).toBe(true);
    expect(matchesSearch({ _id: 'x', other: { name: 'Ali' } }, 'veli')).toBe(false);
  });

  it.each<[string, string, boolean]>([
    ['Ivan', 'iv', true],
    ['IVAN', 'iva', true],
    ['Işıl', 'ışı', true],
    ['Işıl', 'IŞI', true],
    ['İsmail Kaya', 'ismail', true],
    ['ismail', 'İSMAİL', true],
    ['Irmak', 'ır', true],
    ['Irmak', 'ir', true],
    ['Ali', 'veli', false],
  ])('search: "%s" with "%s" matches: %s', (title, search, expected) => {
    expect(matchesSearch({ _id: 'x', title }, search)).toBe(expected);
  });

  it('avatars and own messages', () => {
    expect(avatarUrl({ _id: 'x', other: { name: 'Ayşe K', avatar: ' ' } })).toMatch(/seed=Ay%C5%9Fe%20K$/);
    expect(avatarUrl({ _id: 'x' })).toMatch(/seed=quelto$/);
    expect(avatarUrl({ _id: 'x', other: { avatar: 'http://a/b.png' } })).toBe('http://a/b.png');
    expect(isOwnMessage({ senderId: 'u1' }, 'u1')).toBe(true);
    expect(isOwnMessage({ senderId: 'u2' }, 'u1')).toBe(false);
    expect(isOwnMessage({ senderId: 'u1' }, undefined)).toBe(false);
  });
});
