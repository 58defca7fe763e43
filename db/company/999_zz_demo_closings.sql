-- ---------------------------------------------------------------------------
-- The demo's stored closings, each computed from the postings by
-- o_conta_sold_inchidere, in date order (a month's closing carries the one
-- before it): the year 2013, whose closing holds every posting of the
-- demo's history before 2014 and opens 2014, then the first quarter of
-- 2014. No closing is typed by hand. This file sorts after every other demo
-- file, so that a closing holds every document of its days, the ones a
-- later file dates back too; a demo file that must sort after it computes
-- the closings again.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

do $$
declare
    d date;
begin
    foreach d in array array[date '2013-12-31', date '2014-01-31', date '2014-02-28', date '2014-03-31'] loop
        perform o_conta_sold_inchidere(d);
    end loop;
end $$;
