// Prepares a run folder of the test peer: a copy of app/ with the servers,
// the master and the admin token written for the given loopback ports.
//   node start.js RUN_DIR '{"master":P,"gate":P,"connector":P,"rpc":[P,P,P,P,P],"heartbeat":S}'
'use strict';
var fs = require('fs');
var path = require('path');
var crypto = require('crypto');

function copy(from, to) {
    fs.mkdirSync(to, { recursive: true });
    fs.readdirSync(from).forEach(function (name) {
        var src = path.join(from, name);
        var dst = path.join(to, name);
        if (fs.statSync(src).isDirectory()) copy(src, dst);
        else fs.copyFileSync(src, dst);
    });
}

function write(dir, name, value) {
    fs.writeFileSync(path.join(dir, 'config', name), JSON.stringify(value, null, 2));
}

var runDir = process.argv[2];
var ports = JSON.parse(process.argv[3]);
if (!runDir || !ports.master || !ports.gate || !ports.connector || !ports.rpc || ports.rpc.length < 5) {
    console.error('usage: node start.js RUN_DIR PORTS_JSON');
    process.exit(2);
}
copy(path.join(__dirname, 'app'), runDir);
var host = '127.0.0.1';
var env = {
    gate: [{ id: 'gate-server-1', host: host, port: ports.rpc[0], clientHost: host,
             clientPort: ports.gate, frontend: true }],
    connector: [{ id: 'connector-server-1', host: host, port: ports.rpc[1], clientHost: host,
                  clientPort: ports.connector, frontend: true }],
    gamelogic: [{ id: 'gamelogic-server-1', host: host, port: ports.rpc[2] }],
    passWorld: [{ id: 'passWorld-server-1', host: host, port: ports.rpc[3] }],
    hall: [{ id: 'hall-server-1', host: host, port: ports.rpc[4] }]
};
write(runDir, 'servers.json', { development: env, production: env });
var master = { id: 'master-server-1', host: host, port: ports.master };
write(runDir, 'master.json', { development: master, production: master });
// The admin token is made per run; nothing outside the run knows it.
var token = crypto.randomBytes(24).toString('hex');
write(runDir, 'adminServer.json', ['connector', 'gate', 'gamelogic', 'passWorld', 'hall'].map(function (t) {
    return { type: t, token: token };
}));
write(runDir, 'adminUser.json', []);
fs.writeFileSync(path.join(runDir, 'peer.json'), JSON.stringify({
    heartbeat: ports.heartbeat || 1,
    compressAbove: ports.compressAbove || 4096
}));
