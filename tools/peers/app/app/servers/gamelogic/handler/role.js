'use strict';
// Hero screens (b): synthesis. Heroes 4 and 9 can be made from fragments;
// any other is refused with an error text.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

var synthesable = { 4: true, 9: true };

Handler.prototype.heroSynthetic = function (msg, session, next) {
    if (!synthesable[msg.material_id]) return next(null, { success: 0, error: 'not enough fragments' });
    next(null, { success: 1 });
};
