'use strict';
// Friends: deleting one of the table's friends succeeds.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

var friends = { 8: true, 9: true };

Handler.prototype.delete = function (msg, session, next) {
    next(null, { success: friends[msg.friend_id] ? 1 : 0 });
};
