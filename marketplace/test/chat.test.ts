import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { startServer, snapshot, once, collect, connected, emitAck, type TestServer } from './helpers.js';

type Conversation = { _id: string; unreadCount: number; lastMessagePreview?: string; other: { name: string }; branchId?: string };

describe('chat: inboxes, messages, read marks and live events', () => {
  let s: TestServer;
  before(async () => (s = await startServer()));
  after(() => s.close());

  const signIn = async (email: string) => {
    const { token, user } = await s.login(email);
    const st = (await s.api('GET', '/api/socket-token', { token })).body.token;
    const sock = s.socket(st);
    await connected(sock);
    return { token, sock, userId: user._id as string };
  };
  const inbox = async (token: string, q = `?inbox=business&businessId=${s.ids.restaurant}`) => {
    const r = await s.api('GET', `/api/chat/conversations${q}`, { token });
    assert.equal(r.status, 200, JSON.stringify(r.body));
    return r.body.conversations as Conversation[];
  };

  test("the business inbox counts the customer's unread messages; reading clears them in every staff window", async () => {
    const vendor = await signIn(DEMO_ACCOUNTS.vendor);
    const [conv] = await inbox(vendor.token);
    assert.equal(conv._id, s.ids.conversation);
    assert.equal(conv.other.name, 'Ayşe Müşteri');
    assert.equal(conv.unreadCount, 1);
    assert.equal(conv.lastMessagePreview, 'Harika, akşam sipariş vereceğim. Teşekkürler!');

    const msgs = await s.api('GET', `/api/chat/conversations/${conv._id}/messages?limit=50`, { token: vendor.token });
    assert.deepEqual(
      msgs.body.messages.map((m: { text: string }) => m.text.slice(0, 7)),
      ['Merhaba', 'Merhaba', 'Harika,'],
      'oldest first',
    );
    const last2 = await s.api('GET', `/api/chat/conversations/${conv._id}/messages?limit=2`, { token: vendor.token });
    assert.equal(last2.body.messages.length, 2);
    assert.equal(last2.body.messages[1].text, msgs.body.messages[2].text, 'the limit keeps the newest');

    const readEvent = once<{ conversationId: string; side: string }>(vendor.sock, 'chat-read');
    assert.equal((await s.api('POST', `/api/chat/conversations/${conv._id}/read`, { token: vendor.token })).status, 200);
    assert.deepEqual(
      { ...(await readEvent) },
      { conversationId: conv._id, businessId: s.ids.restaurant, side: 'business', readerId: vendor.userId },
    );
    assert.equal((await inbox(vendor.token))[0].unreadCount, 0);
    // The customer's own count is separate: the vendor's reply is unread on that side.
    const customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
    const mine = await inbox(customer, '');
    assert.equal(mine[0].other.name, 'Lezzet Durağı');
    assert.equal(mine[0].unreadCount, 0, 'the customer wrote last');
  });

  test('a customer writes: the vendor gets the message once, live, and the reply reaches the customer', async () => {
    const vendor = await signIn(DEMO_ACCOUNTS.vendor);
    const customer = await signIn(DEMO_ACCOUNTS.customer);
    // In the business room and the chat room at once: still one event.
    assert.deepEqual(await emitAck(vendor.sock, 'chat:join', s.ids.conversation), { ok: true });
    const got = collect(vendor.sock, 'chat-message', 500);
    const sent = await s.api('POST', `/api/chat/conversations/${s.ids.conversation}/messages`, {
      token: customer.token,
      body: { text: '  Siparişim ne zaman gelir?\n  ' },
    });
    assert.equal(sent.status, 201);
    assert.equal(sent.body.message.text, 'Siparişim ne zaman gelir?');
    const events = (await got) as {
      conversationId: string;
      message: { _id: string; senderId: string; senderName: string };
      preview: string;
    }[];
    assert.equal(events.length, 1);
    assert.equal(events[0].message._id, sent.body.message._id);
    assert.equal(events[0].message.senderId, customer.userId);
    assert.equal(events[0].message.senderName, 'Ayşe Müşteri');
    assert.equal(events[0].preview, 'Siparişim ne zaman gelir?');
    assert.equal((await inbox(vendor.token))[0].unreadCount, 1);

    const toCustomer = once<{ message: { text: string } }>(customer.sock, 'chat-message');
    await s.api('POST', `/api/chat/conversations/${s.ids.conversation}/messages`, { token: vendor.token, body: { text: 'Yola çıktı.' } });
    assert.equal((await toCustomer).message.text, 'Yola çıktı.');
    assert.equal((await inbox(vendor.token))[0].unreadCount, 0, 'replying reads what came before');
    assert.equal((await inbox(customer.token, ''))[0].unreadCount, 1);

    // The customer's read mark reaches whoever has the conversation open.
    const seen = once<{ side: string }>(vendor.sock, 'chat-read');
    await s.api('POST', `/api/chat/conversations/${s.ids.conversation}/read`, { token: customer.token });
    assert.equal((await seen).side, 'customer');
    assert.equal((await inbox(customer.token, ''))[0].unreadCount, 0);
  });

  test('a customer opens a conversation with another business; it reaches that business only', async () => {
    const owner2 = await signIn(DEMO_ACCOUNTS.vendor2);
    const vendor = await signIn(DEMO_ACCOUNTS.vendor);
    const customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
    const heard = once<{ conversationId: string }>(owner2.sock, 'chat-message');
    const notHeard = collect(vendor.sock, 'chat-message', 400);
    const started = await s.api('POST', '/api/chat/conversations', {
      token: customer,
      body: { businessId: s.ids.cafe, text: 'Açık mısınız?' },
    });
    assert.equal(started.status, 201);
    assert.equal((await heard).conversationId, started.body.conversation._id);
    assert.deepEqual(await notHeard, []);
    const again = await s.api('POST', '/api/chat/conversations', { token: customer, body: { businessId: s.ids.cafe } });
    assert.equal(again.body.conversation._id, started.body.conversation._id, 'one conversation per business');
    assert.equal((await inbox(owner2.token, `?inbox=business&businessId=${s.ids.cafe}`))[0].unreadCount, 1);
  });

  test('only the customer and the business staff reach a conversation; a branch manager only their branch', async () => {
    const customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
    const other = (
      await s.api('POST', '/api/chat/conversations', {
        token: customer,
        body: { businessId: s.ids.restaurant, branchId: s.ids.restaurantBranch2, text: 'x' },
      })
    ).body.conversation as Conversation;
    assert.equal(other._id, s.ids.conversation, 'the existing conversation with the restaurant is reused');

    const stranger = (await s.login(DEMO_ACCOUNTS.vendor2)).token;
    const branch = (await s.login(DEMO_ACCOUNTS.branch)).token;
    const before = snapshot(s.db);
    for (const [method, path, body] of [
      ['GET', `/api/chat/conversations/${s.ids.conversation}/messages`, undefined],
      ['POST', `/api/chat/conversations/${s.ids.conversation}/messages`, { text: 'hi' }],
      ['POST', `/api/chat/conversations/${s.ids.conversation}/read`, undefined],
      ['GET', '/api/chat/conversations/000000000000000000000000/messages', undefined],
    ] as const) {
      const r = await s.api(method, path, { token: stranger, body });
      assert.equal(r.status, 404, `${method} ${path}`);
      assert.equal(typeof r.body.error, 'string');
      assert.equal((await s.api(method, path, { body })).status, 401);
    }
    assert.equal(
      (await s.api('GET', `/api/chat/conversations?inbox=business&businessId=${s.ids.restaurant}`, { token: stranger })).status,
      403,
    );
    assert.equal((await s.api('GET', '/api/chat/conversations?inbox=business', { token: stranger })).status, 400);
    assert.equal(
      (
        await s.api('GET', `/api/chat/conversations?inbox=business&businessId=${s.ids.restaurant}&branchId=${s.ids.restaurantBranch2}`, {
          token: branch,
        })
      ).status,
      403,
    );
    assert.equal(snapshot(s.db), before);

    // The seeded conversation belongs to the branch manager's branch; one in the other branch stays hidden.
    assert.deepEqual(
      (await inbox(branch)).map((c) => c._id),
      [s.ids.conversation],
    );
    s.db.prepare('UPDATE conversations SET branch_id = ? WHERE id = ?').run(s.ids.restaurantBranch2, s.ids.conversation);
    assert.deepEqual(await inbox(branch), []);
    assert.equal((await s.api('GET', `/api/chat/conversations/${s.ids.conversation}/messages`, { token: branch })).status, 404);
    assert.equal(
      (
        await inbox(
          (await s.login(DEMO_ACCOUNTS.vendor)).token,
          `?inbox=business&businessId=${s.ids.restaurant}&branchId=${s.ids.restaurantBranch2}`,
        )
      ).length,
      1,
    );
  });

  test('bad input gets a clear error', async () => {
    const customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
    for (const [method, path, body, status] of [
      ['POST', `/api/chat/conversations/${s.ids.conversation}/messages`, { text: '   ' }, 400],
      ['POST', `/api/chat/conversations/${s.ids.conversation}/messages`, { text: 'x'.repeat(4001) }, 400],
      ['POST', `/api/chat/conversations/${s.ids.conversation}/messages`, { text: 42 }, 400],
      ['GET', `/api/chat/conversations/${s.ids.conversation}/messages?limit=0`, undefined, 400],
      ['GET', `/api/chat/conversations/${s.ids.conversation}/messages?limit=abc`, undefined, 400],
      ['POST', '/api/chat/conversations', { businessId: 'nope' }, 404],
      ['POST', '/api/chat/conversations', { businessId: s.ids.cafe, branchId: s.ids.restaurantBranch1 }, 400],
    ] as const) {
      const r = await s.api(method, path, { token: customer, body });
      assert.equal(r.status, status, `${method} ${path} ${JSON.stringify(body)}`);
      assert.equal(typeof r.body.error, 'string');
    }
  });
});
