'use strict';
// Mail: reads answer from a small table by mail id.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

var mails = {
    4: { type: 1, message: 'first', item_info: '1:5' },
    5: { type: 1, message: 'second', item_info: '' }
};

Handler.prototype.read = function (msg, session, next) {
    var mail = mails[msg.id];
    next(null, mail ? mail : { error: 'no such mail' });
};
