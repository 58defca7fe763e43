-- ---------------------------------------------------------------------------
-- The demo's accounts closed up to the end of 2024, once every demo row is
-- written: from here on a document dated before 01.01.2025, its lines, its
-- postings and its links are neither written nor changed
-- (780_accounting_lock.sql).
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

update aplicatie
   set data_co = date '2025-01-01', operator_co = 'YRK', data_actiune_co = timestamp '2025-01-15 10:30:00'
 where aplicatie = 'Contabilitate';
