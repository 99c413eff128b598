'use strict';
// The PvP hall: rooms from a small table. A built room joins the table; a
// join needs a listed room and its password.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) {
    this.app = app;
    this.rooms = [
        { roleId: 31, roomId: 5, level: 12, icon: 2, roleName: 'Mei', roomName: 'open', pwd: '' },
        { roleId: 32, roomId: 6, level: 20, icon: 3, roleName: 'Tao', roomName: 'locked', pwd: 'k3y' }
    ];
    this.nextId = 77;
};

Handler.prototype.buildRoom = function (msg, session, next) {
    var id = this.nextId++;
    this.rooms.push({ roleId: 7, roomId: id, level: 1, icon: 1, roleName: 'me',
                      roomName: String(msg.roomname || ''), pwd: String(msg.password || '') });
    next(null, { result: 1, roomId: id });
};

Handler.prototype.roomList = function (msg, session, next) {
    next(null, { roomItem: this.rooms });
};

Handler.prototype.joinRoom = function (msg, session, next) {
    var room = this.rooms.filter(function (r) { return r.roomId === msg.roomId; })[0];
    if (!room) return next(null, { error: 'no such room', result: 0 });
    if (room.pwd !== String(msg.password || '')) return next(null, { result: 0 });
    next(null, { result: 1 });
};

// Answers once the connector routes to the hall (tests wait for it).
Handler.prototype.ping = function (msg, session, next) {
    next(null, { pong: 1 });
};
