'use strict';
// Gate: tells the client where its connector listens ("code" 0 on success).
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

Handler.prototype.queryEntry = function (msg, session, next) {
    var connectors = this.app.getServersByType('connector');
    if (!connectors || connectors.length === 0) {
        next(null, { code: 500 });
        return;
    }
    next(null, { code: 0, host: connectors[0].clientHost, port: connectors[0].clientPort, echo: msg });
};
