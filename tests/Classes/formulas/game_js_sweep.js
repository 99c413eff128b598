// Sweeps our game.js under Node: every six-digit hero formula id, and the
// counts of ids that give a value. Usage: node game_js_sweep.js <game.js>
'use strict';
const fs = require('fs');
const vm = require('vm');

const script = fs.readFileSync(process.argv[2], 'utf8');
vm.runInThisContext(script, { filename: 'game.js' });

let failures = 0;
function expect(what, actual, expected) {
    if (actual !== expected) {
        console.log(`FAIL ${what}: ${actual}, expected ${expected}`);
        failures++;
    }
}

const byQuantity = {};
const byTier = {};
let all = 0;
for (let id = 100000; id <= 999999; id++) {
    const value = cal_hero_formula(id, 1);
    if (typeof value !== 'number' || !isFinite(value)) {
        console.log(`FAIL cal_hero_formula(${id},1) gave ${value}`);
        failures++;
        continue;
    }
    if (value === 0) continue;
    all++;
    const q = Math.floor(id / 100000);
    const qt = Math.floor(id / 10000);
    byQuantity[q] = (byQuantity[q] || 0) + 1;
    byTier[qt] = (byTier[qt] || 0) + 1;
}
expect('hero ids with a formula', all, 977);
for (let q = 1; q <= 5; q++) {
    expect(`quantity ${q}`, byQuantity[q], 162);
    [5, 39, 46, 72].forEach((n, i) => expect(`quantity ${q} tier ${i + 1}`, byTier[q * 10 + i + 1], n));
}
expect('quantity 6', byQuantity[6], 167);
expect('cal_hero_formula(110011,1)', cal_hero_formula(110011, 1), 50);

if (typeof skill_formula === 'object') {
    let skills = 0;
    const probe = 123.25;  // no formula gives the base itself back at this base
    const check = (id) => {
        const value = skill_formula.get_result(id, probe, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (value !== probe) skills++;
    };
    check(11);
    check(22);
    for (let id = 1000000; id <= 4999999; id++) check(id);
    expect('skill ids with a formula', skills, 244);
}

console.log(failures === 0 ? 'game.js sweep passed' : `${failures} failures`);
process.exit(failures === 0 ? 0 : 1);
