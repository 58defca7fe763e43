-- ---------------------------------------------------------------------------
-- The second company's stored closings computed again from the postings,
-- in date order, once its own documents are loaded: every closing the
-- company's demo computed, the closing of 2013 that opens 2014 included.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

do $$
declare
    d date;
begin
    for d in select distinct data_sold from conta_sold order by 1 loop
        perform o_conta_sold_inchidere(d);
    end loop;
end $$;
