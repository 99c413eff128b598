'use strict';
// Game logic: a route with protobuf schemas in both directions.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

Handler.prototype.card = function (msg, session, next) {
    next(null, { success: 1, newcard: { id: msg.id, name: msg.name }, list: msg.list });
};
