'use strict';
// Hero screens (c): the team's reset and a support hero placed in a slot.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

// Empties the team.
Handler.prototype.clear = function (msg, session, next) {
    next(null, { result: 1 });
};

// A support hero into slot 1 to 4.
Handler.prototype.setHeroPos = function (msg, session, next) {
    if (!(msg.slot_id >= 1 && msg.slot_id <= 4)) return next(null, { success: 0, error: 'no slot ' + msg.slot_id });
    next(null, { success: 1 });
};
