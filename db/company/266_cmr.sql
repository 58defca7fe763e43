-- Company database: consignment notes of international road transport (CMR).
--
-- A note is a document of type CMR in doc / doc_poz. Its goods value, VAT and
-- total follow its lines (o_doc_valori_trg), so that whatever writes the lines
-- (the editor's grid, an import, a script) the note shows the same figures.

set client_min_messages = warning;

create trigger doc_poz_cmr_valori
after insert or update or delete on doc_poz
for each row execute function o_doc_valori_trg('CMR');
