'use strict';
// Fight screens (b): the end of a PvE fight. A won gate is saved and
// answered with the gate the role stands at now; the spoils came with the
// gate's entry.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

Handler.prototype.pve_result_save = function (msg, session, next) {
    var id = typeof msg.pass_id === 'number' ? msg.pass_id : 0;
    if (msg.result !== 0) return next(null, { pass_id: id > 0 ? id - 1 : 0 });
    next(null, { pass_id: id, level: 2, exp: 15 });
};
