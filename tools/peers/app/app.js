// The test peer: a gate, a connector, a gamelogic, a passWorld and a hall server of
// the pomelo framework, on loopback only. Run from a folder prepared by start.js.
'use strict';
require('./shim');
var zlib = require('zlib');
var fs = require('fs');
var path = require('path');
var pomelo = require('pomelo');
var Message = require('pomelo-protocol').Message;

var settings = JSON.parse(fs.readFileSync(path.join(__dirname, 'peer.json'), 'utf8'));

var app = pomelo.createApp({ base: __dirname });
app.set('name', 'kelvo-peer');

function hasServerProto(proto, route) {
    var protos = proto.getProtos();
    return !!(protos && protos.server && protos.server[route]);
}

// Every incoming body of this game starts with a compression byte: 0 plain,
// 1 zlib deflate (used above a size).
function encode(reqId, route, msg, cb) {
    var type = reqId ? Message.TYPE_RESPONSE : Message.TYPE_PUSH;
    var proto = app.components.__protobuf__;
    var payload;
    if (proto && hasServerProto(proto, route)) {
        payload = Buffer.from(proto.encode(route, msg));
    } else {
        payload = Buffer.from(JSON.stringify(msg), 'utf8');
    }
    var compression = 0;
    if (payload.length > settings.compressAbove) {
        payload = zlib.deflateSync(payload);
        compression = 1;
    }
    var body = Buffer.concat([Buffer.from([compression]), payload]);
    var compressRoute = false;
    var r = route;
    var dict = app.components.__dictionary__ ? app.components.__dictionary__.getDict() : null;
    if (type === Message.TYPE_PUSH && dict && dict[route]) {
        compressRoute = true;
        r = dict[route];
    }
    var out = Message.encode(reqId, type, compressRoute, r, body);
    if (typeof cb === 'function') {
        cb(null, out);
        return undefined;
    }
    return out;
}

app.configure('production|development', 'connector|gate', function () {
    app.set('connectorConfig', {
        connector: pomelo.connectors.hybridconnector,
        heartbeat: settings.heartbeat,
        useDict: true,
        useProtobuf: true,
        distinctHost: true,
        encode: encode
    });
});

app.start();

process.on('uncaughtException', function (err) {
    console.error(' Caught exception: ' + err.stack);
});
