'use strict';
// Connector: account check, a push on a dictionary route, a large reply and a kick.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

Handler.prototype.accountCheck = function (msg, session, next) {
    if (msg.token !== 'good-token') {
        next(null, { code: 3, error: 'bad token' });
        return;
    }
    session.bind(String(msg.uid), function (err) {
        if (err) {
            next(null, { code: 500 });
            return;
        }
        next(null, { code: 0, uid: msg.uid, echo: msg });
    });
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
