// Start-up shim of the test peer, loaded first by every server process.
//  - Every listening socket binds 127.0.0.1 only and, once listening, marks
//    its port in pids/listen-PORT.
//  - Node 20's socket write rejects the options object that this pomelo
//    version passes as its second argument; drop such an argument.
//  - Each process writes its pid file and ends itself after the time limit, so
//    no peer outlives its test.
'use strict';
var net = require('net');
var fs = require('fs');
var path = require('path');

var LOOPBACK = '127.0.0.1';
var listen = net.Server.prototype.listen;
net.Server.prototype.listen = function () {
    var args = Array.prototype.slice.call(arguments);
    if (typeof args[0] === 'object' && args[0] !== null && !Array.isArray(args[0])) {
        args[0] = Object.assign({}, args[0], { host: LOOPBACK });
    } else if (typeof args[0] === 'number' || (typeof args[0] === 'string' && /^\d+$/.test(args[0]))) {
        if (typeof args[1] === 'string') args[1] = LOOPBACK;
        else args.splice(1, 0, LOOPBACK);
    }
    // A mark that this run, not a program beside it, listens on the port.
    var server = this;
    server.once('listening', function () {
        var a = server.address();
        if (a && a.port) {
            try { fs.writeFileSync(path.join(pidDir, 'listen-' + a.port), String(process.pid)); } catch (e) { /* no mark */ }
        }
    });
    return listen.apply(this, args);
};

var write = net.Socket.prototype.write;
net.Socket.prototype.write = function (data, encoding, cb) {
    if (encoding !== null && typeof encoding === 'object') {
        return write.call(this, data, cb);
    }
    return write.apply(this, arguments);
};

var runDir = __dirname;
var id = 'master';
process.argv.forEach(function (arg) {
    var m = /^id=(.+)$/.exec(arg);
    if (m) id = m[1];
});
var pidDir = path.join(runDir, 'pids');
try { fs.mkdirSync(pidDir, { recursive: true }); } catch (e) { /* exists */ }
fs.writeFileSync(path.join(pidDir, id + '.pid'), String(process.pid));

var limit = parseInt(process.env.KELVO_PEER_TIME_LIMIT || '60', 10) * 1000;
setTimeout(function () { process.exit(0); }, limit).unref();
