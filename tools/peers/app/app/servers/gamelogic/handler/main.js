'use strict';
// Game logic: a route with protobuf schemas in both directions.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

Handler.prototype.card = function (msg, session, next) {
    next(null, { success: 1, newcard: { id: msg.id, name: msg.name }, list: msg.list });
};

// The static-table check: one key per request. The material table comes with
// a row; every other table is current (no list), and each version the
// server sends is the asked one plus 100.
Handler.prototype.update = function (msg, session, next) {
    var key = Object.keys(msg)[0];
    var answer = {};
    answer[key] = (typeof msg[key] === 'number' ? msg[key] : 0) + 100;
    if (key === 'material_version') answer.material = [{ id: 12, num: 0, material_name: 'Ore' }];
    next(null, answer);
};

// The hero storage: two cards.
Handler.prototype.getHeroLib = function (msg, session, next) {
    next(null, { heros: [{ id: 1, hero_id: 7, rank: 1, level: 1 }, { id: 2, hero_id: 8, rank: 2, level: 3 }] });
};

// Hero screens: the favourite lock. Card 2 is refused; every other card
// takes the asked state.
Handler.prototype.lock = function (msg, session, next) {
    if (msg.id === 2) next(null, { success: 0, error: 'locked elsewhere' });
    else next(null, { success: 1 });
};
