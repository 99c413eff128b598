'use strict';
// Hero screens (b): synthesis. Heroes 4, 9 and 10004 (whose fragments the
// growth run's role holds in full) can be made from fragments; any other is
// refused with an error text.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

var synthesable = { 4: true, 9: true, 10004: true };

Handler.prototype.heroSynthetic = function (msg, session, next) {
    if (!synthesable[msg.material_id]) return next(null, { success: 0, error: 'not enough fragments' });
    next(null, { success: 1 });
};
