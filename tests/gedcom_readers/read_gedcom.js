// Prints, one line a person, what the npm package read-gedcom reads in a GEDCOM file.
'use strict';
const fs = require('fs');
const { readGedcom } = require('read-gedcom');
const { personLine } = require('./person_line.js');

const bytes = fs.readFileSync(process.argv[2]);
const gedcom = readGedcom(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
const first = (selection) => (selection.length > 0 ? selection.value()[0] : null);

function event(selection) {
  const date = selection.getDate();
  return {
    date: first(date),
    phrase: first(date.get('PHRASE')),
    place: first(selection.getPlace()),
    notes: selection.getNote().value(),
  };
}

for (const person of gedcom.getIndividualRecord().arraySelect()) {
  const parts = person.getName().valueAsParts()[0] || [];
  const address = person.getAttributeResidence().getAddress();
  process.stdout.write(personLine({
    given: parts[0],
    surname: parts[1],
    suffix: parts[2],
    sex: first(person.getSex()),
    birth: event(person.getEventBirth()),
    death: event(person.getEventDeath()),
    address: first(address),
    adr1: first(address.getAddressLine1()),
    city: first(address.getCity()),
    postcode: first(address.getPostalCode()),
    uid: first(person.get(['_UID', 'UID'])),
  }));
}
