'use strict';
// Message-object tests: answers the object it is sent under "answer"; with
// "push" (a route), also pushes "pushBody" to that route.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

Handler.prototype.answer = function (msg, session, next) {
    var app = this.app;
    next(null, msg.answer === undefined ? {} : msg.answer);
    if (typeof msg.push === 'string' && msg.push.length > 0) {
        app.get('channelService').pushMessageByUids(msg.push, msg.pushBody || {},
            [{ uid: session.uid, sid: app.getServerId() }], function () {});
    }
};
