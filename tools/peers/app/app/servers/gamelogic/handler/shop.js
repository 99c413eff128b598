'use strict';
// The shop: a purchase is answered with the goods it asked for.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

Handler.prototype.buy = function (msg, session, next) {
    next(null, { success: 1, id: msg.id, num: msg.num });
};
