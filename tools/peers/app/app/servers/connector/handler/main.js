'use strict';
// Connector: account check, role creation, a push on a dictionary route, a large reply and a kick.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

// The login test's accounts: a password each; "newbie" has no role yet.
var ACCOUNTS = { ann: 's3cret-pw', newbie: 'n3w-pw' };

// A role with every key the client's account-check reply reads.
function fullRole(msg) {
    var now = Date.now();
    return {
        code: 0, uid: msg.uid, echo: msg,
        name: msg.reconnect === 1 ? 'Ann again' : 'Ann', is_create: 0, time_zone: 8,
        last_login: now, last_login_time: now - 3600 * 1000,
        role_id: 7, level: 12, server_id: 3, have_hero_id: '1,2', account_type: 0, word_check: 0, accid: 4455,
        max_hero: 60, max_bag: 200, is_max_hero: false, max_pass: 1020, hero_lib_id: 15,
        resource: [{ material_id: 301, num: 4 }],
        vip: 1, is_frist_login: msg.reconnect !== 1, soul: 120, gold: 5000, support_count: 4,
        fcm_time: 3600, fcm_state: 0, fcm_rate: 100, icon_id: 21, signatrue: 'hi', pass_id: 1011,
        guide: '0:1:0:1', first: '0:0:1:0:1:0:1:0:1:0',
        race_time: { start: '2026-01-01', close: '2026-02-01' }, role_race: { rank: 5 }, signed: [1],
        get_endless: {}, pass_assess: ['1011:3'], pass_gift: [], unfinished_pass_ids: [], pvpParameter: {},
        race_reward: [], endless_reward: [], announcement: [], buy_vip_reward: '', max_endless_num: 5,
        endless_num: 2, promotions_flush_hours: '6', world_pass: {}, passWorld: {}, im_list: [], salt: 'INV7'
    };
}

// Tutorial: a new player past the first tutorial gate with guide 10 pending
// (the host's tutorial run logs in with this token).
function tutorialRole(msg) {
    var role = fullRole(msg);
    role.pass_id = 10001;
    role.max_pass = 10001;
    role.guide = '0:0:0:0:0:0:0:0:0:1';
    role.pass_assess = [];
    return role;
}

// Tutorial, after the first fight: the player who cleared gate 10001 and
// logs in again (the host's second tutorial run, "tutorial2-token"). The
// server still keeps the tutorial map's guides 10, 11 and 12 pending: a gate
// reports its guide done only as the next one is entered. The account name
// fixes the device's key of the saved guide ("tutorial2guideStepData").
function tutorial2Role(msg) {
    var role = tutorialRole(msg);
    role.account = 'tutorial2';
    role.guide = '0:0:0:0:0:0:0:0:0:1:1:1';
    return role;
}

// The player bar's run: known amounts on the bar and the toolbar, five
// energy with the next one due 2 s after login (the host's HUD run logs in
// with this token).
function hudRole(msg) {
    var role = fullRole(msg);
    role.gold = 12345678;
    role.soul = 987;
    role.gems = 250;
    role.level = 12;
    role.energy = 5;
    role.energyRecoverSpeed = 2;
    return role;
}

// Hero screens (b): the growth run ("hero-b-token") holds the souls and
// coins the game logic's growth role starts with (so a card can be raised
// to its row's maximum), ten fragments of hero 10004 (its whole need) and
// five of hero 10009 (a quarter of it), among the materials as a real
// role lists them.
function heroBRole(msg) {
    var role = fullRole(msg);
    role.soul = 20000;
    role.gold = 50000;
    role.resource = role.resource.concat([{ material_id: 10004, num: 10 }, { material_id: 10009, num: 5 }]);
    return role;
}

// The host runs' tokens, each logging in to a role of its own.
var TOKEN_ROLES = { 'tutorial-token': tutorialRole, 'tutorial2-token': tutorial2Role, 'hud-token': hudRole,
                    'hero-b-token': heroBRole };

Handler.prototype.accountCheck = function (msg, session, next) {
    if (Object.prototype.hasOwnProperty.call(TOKEN_ROLES, msg.token)) {
        var role = TOKEN_ROLES[msg.token];
        session.bind(String(msg.uid), function (err) {
            next(null, err ? { code: 500 } : role(msg));
        });
        return;
    }
    if (msg.token !== 'good-token') {
        next(null, { code: 3, error: 'bad token' });
        return;
    }
    var known = Object.prototype.hasOwnProperty.call(ACCOUNTS, msg.userName);
    if (known && msg.password !== ACCOUNTS[msg.userName]) {
        next(null, { code: 4, error: 'wrong password' });
        return;
    }
    session.bind(String(msg.uid), function (err) {
        if (err) {
            next(null, { code: 500 });
            return;
        }
        // Fight screens: a new role at pass 10000 (the loading screen
        // then enters the newcomer's first gate, 10001). "guided" is the
        // same newcomer for the whole guided fight; the game logic reads
        // the mark from the session.
        if (msg.userName === 'fighter' || msg.userName === 'guided') {
            var role = fullRole(msg);
            role.name = msg.userName === 'fighter' ? 'Fighter' : 'Guided';
            role.level = 1;
            role.pass_id = 10000;
            role.max_pass = 10000;
            role.pass_assess = [];
            session.set('guided', msg.userName === 'guided' ? 1 : 0);
            session.push('guided', function () { next(null, role); });
            return;
        }
        if (msg.userName === 'newbie') {
            next(null, { code: 0, name: '', is_create: 1 });
            return;
        }
        next(null, fullRole(msg));
    });
};

Handler.prototype.createPlayer = function (msg, session, next) {
    if (typeof msg.username !== 'string' || msg.username.length === 0) {
        next(null, { error: 'no name' });
        return;
    }
    next(null, {});
};

Handler.prototype.pushMe = function (msg, session, next) {
    var app = this.app;
    next(null, { success: 1 });
    app.get('channelService').pushMessageByUids('onPush', { n: msg.n, text: 'pushed' },
        [{ uid: session.uid, sid: app.getServerId() }], function () {});
};

Handler.prototype.big = function (msg, session, next) {
    var items = [];
    for (var i = 0; i < msg.count; ++i) items.push({ i: i, name: 'item-' + i });
    next(null, { success: 1, items: items });
};

Handler.prototype.kickMe = function (msg, session, next) {
    var app = this.app;
    next(null, { success: 1 });
    setTimeout(function () {
        app.get('sessionService').kickBySessionId(session.id, 'kicked', function () {});
    }, 50);
};

// The server's own protobuf bytes, in hex, for a reply of the protobuf route
// built in the order the game logic builds it.
Handler.prototype.pbHex = function (msg, session, next) {
    var proto = this.app.components.__protobuf__;
    var r = msg.reply;
    var reply = { success: r.success, newcard: r.newcard, list: r.list };
    next(null, { hex: Buffer.from(proto.encode('gamelogic.main.card', reply)).toString('hex') });
};

// Hero screens (c): the host's hero run logs in with "hero-c-token" as the
// good token does; its role also holds one of each material and three of
// item 304 (the game logic's material rows).
var accountCheckWithoutMaterials = Handler.prototype.accountCheck;
Handler.prototype.accountCheck = function (msg, session, next) {
    if (msg.token !== 'hero-c-token') return accountCheckWithoutMaterials.call(this, msg, session, next);
    msg.token = 'good-token';
    accountCheckWithoutMaterials.call(this, msg, session, function (err, role) {
        if (role && Array.isArray(role.resource))
            role.resource = role.resource.concat([{ material_id: 302, num: 2 }, { material_id: 303, num: 6 },
                                                  { material_id: 304, num: 3 }]);
        next(err, role);
    });
};
