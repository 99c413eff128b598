'use strict';
// The shop: a purchase is answered with the goods it asked for.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

Handler.prototype.buy = function (msg, session, next) {
    next(null, { success: 1, id: msg.id, num: msg.num });
};

// Hero screens (c): using an item spends one; the new counts come back as
// "info". The player holds three of item 304 at the start of a run.
var itemsLeft = { 304: 3 };
Handler.prototype.useItem = function (msg, session, next) {
    if (!(itemsLeft[msg.id] > 0)) return next(null, { success: 0, error: 'no item ' + msg.id });
    itemsLeft[msg.id] -= 1;
    next(null, { success: 1, info: [{ material_id: msg.id, num: itemsLeft[msg.id] }] });
};
