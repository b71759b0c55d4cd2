import { describe, expect, it } from 'vitest';
import {
  bookingActions,
  emptyPackageForm,
  modeTag,
  packagePayload,
  pendingCount,
  placeSuffix,
  priceText,
  splitLinks,
  termsLine,
  type Booking,
  type PackageForm,
} from './packagesModel';

const cats = [
  { id: 'web', name: 'Web Tasarım', group: 'remote', defaultFulfillmentMode: 'remote' },
  { id: 'temizlik', name: 'Temizlik', group: 'onsite' },
];
const form = (patch: Partial<PackageForm> = {}): PackageForm => ({ ...emptyPackageForm(cats), title: ' Logo ', fixedPrice: '100', ...patch });

describe('package form', () => {
  it('a new form takes the first category and its mode, else "grafik" and remote', () => {
    expect([emptyPackageForm(cats).category, emptyPackageForm(cats).fulfillmentMode]).toEqual(['web', 'remote']);
    expect([emptyPackageForm([cats[1]]).fulfillmentMode, emptyPackageForm([]).category, emptyPackageForm([]).fulfillmentMode]).toEqual([
      'onsite',
      'grafik',
      'remote',
    ]);
  });

  it.each([
    [{ title: '  ' }, 'titleRequired'],
    [{ fixedPrice: '0.5' }, 'invalidPrice'],
    [{ fixedPrice: '' }, 'invalidPrice'],
    [{ fixedPrice: 'abc' }, 'invalidPrice'],
  ] as [Partial<PackageForm>, string][])('refuses %o with %s', (patch, error) => {
    expect(packagePayload(form(patch), 'b1', cats)).toEqual({ error });
  });

  it('sends what is filled: price 1 accepted, empties left out, hidden remote fields of an on-site package still sent', () => {
    const out = packagePayload(
      form({ fixedPrice: '1', fulfillmentMode: 'onsite', deliveryDays: '3', revisionCount: '0', briefPlaceholder: 'x', assignedStaffIds: ['s1'] }),
      'b1',
      cats,
    );
    expect(out).toEqual({
      payload: {
        businessId: 'b1',
        category: 'web',
        categoryName: 'Web Tasarım',
        title: 'Logo',
        fixedPrice: 1,
        isActive: true,
        fulfillmentMode: 'onsite',
        staffAssignable: false,
        assignedStaffIds: [],
        deliveryDays: 3,
        revisionCount: 0,
      },
    });
  });

  it('remote hints: both trimmed, each left out when empty; a branch and staff when chosen', () => {
    const out = packagePayload(
      form({ briefPlaceholder: ' Anlatın ', referenceLabel: ' ', branchId: 'br1', staffAssignable: true, assignedStaffIds: ['s1'], description: ' d ', image: 'u' }),
      'b1',
      cats,
    );
    expect(out).toMatchObject({
      payload: { remoteInputHints: { briefPlaceholder: 'Anlatın' }, branchId: 'br1', assignedStaffIds: ['s1'], description: 'd', image: 'u' },
    });
    expect((out as { payload: Record<string, unknown> }).payload.remoteInputHints).not.toHaveProperty('referenceLabel');
  });
});

describe('cards and bookings', () => {
  it('tags, prices and terms', () => {
    expect([modeTag('remote'), modeTag('hybrid'), modeTag('onsite'), modeTag('teleport')]).toEqual(['Uzaktan', 'Hibrit', 'Yerinde', 'Yerinde']);
    expect([priceText(1500, 'tr'), priceText(1500, 'en'), priceText(0.5, 'tr'), priceText(undefined, 'en')]).toEqual([
      '1.500 ₺',
      '1,500 ₺',
      'Fiyat sorunuz',
      'Fiyat sorunuz',
    ]);
    expect([termsLine({ _id: 'a', title: 'x', deliveryDays: 5, revisionCount: 2 }, 'gün', 'revizyon'), termsLine({ _id: 'a', title: 'x', revisionCount: 0 }, 'gün', 'revizyon')]).toEqual([
      '5 gün · 2 revizyon',
      '0 revizyon',
    ]);
  });

  it('links split at commas and line breaks, empties dropped', () => {
    expect(splitLinks('https://a.test, https://b.test\n https://c.test \n\n,')).toEqual(['https://a.test', 'https://b.test', 'https://c.test']);
    // Pasted without a scheme: a web address; a scheme of its own is kept for the server to judge.
    expect(splitLinks('drive.google.com/x, www.ornek.test/y\nhttp://d.test, javascript:alert(1)')).toEqual([
      'https://drive.google.com/x',
      'https://www.ornek.test/y',
      'http://d.test',
      'javascript:alert(1)',
    ]);
  });

  it.each([
    [{ status: 'pending', fulfillmentMode: 'remote' }, 'answer'],
    [{ status: 'confirmed', fulfillmentMode: 'onsite' }, 'complete'],
    [{ status: 'confirmed', fulfillmentMode: 'hybrid', deliveryStatus: 'revision_requested' }, 'deliver'],
    [{ status: 'confirmed', fulfillmentMode: 'remote', deliveryStatus: 'awaiting_payment' }, null],
    [{ status: 'confirmed', fulfillmentMode: 'remote', deliveryStatus: 'delivered' }, null],
    [{ status: 'completed', fulfillmentMode: 'onsite' }, null],
  ])('%o offers %s', (b, want) => {
    expect(bookingActions({ _id: 'x', ...b } as Booking)).toBe(want);
  });

  it('where a booking comes from, and the pending count of the loaded list', () => {
    const b = (p: Partial<Booking>): Booking => ({ _id: 'x', status: 'pending', ...p });
    expect([
      placeSuffix(b({ fulfillmentMode: 'hybrid', city: 'İstanbul', district: 'Moda' }), 'Uzaktan'),
      placeSuffix(b({ city: 'İstanbul', district: 'Moda' }), 'Uzaktan'),
      placeSuffix(b({ city: 'İstanbul', district: '—' }), 'Uzaktan'),
      placeSuffix(b({ city: 'İstanbul' }), 'Uzaktan'),
    ]).toEqual([' · Uzaktan', ' · İstanbul / Moda', '', '']);
    expect(pendingCount([b({}), b({ status: 'confirmed' }), b({})])).toBe(2);
  });
});
