'use strict';
// The world boss: a report's answer names the damage it was sent with.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

Handler.prototype.setRolePassWorld = function (msg, session, next) {
    var damage = typeof msg.damage === 'number' ? msg.damage : 0;
    next(null, { role: { damage: damage, give_up: msg.give_up ? 1 : 0 }, boss: { hp: 100000 - damage } });
};

// Answers once the connector routes to the passWorld server (tests wait for it).
Handler.prototype.ping = function (msg, session, next) {
    next(null, { pong: 1 });
};
