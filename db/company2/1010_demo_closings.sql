-- ---------------------------------------------------------------------------
-- The second company's closed years and stored closings computed again from
-- the postings, once its own documents are loaded: every year's closing
-- note, then every closing the company's demo computed, in date order, the
-- closing of 2013 that opens 2014 included.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

do $$
begin
    perform o_demo_inchideri(array(select distinct data_sold from conta_sold order by 1));
end $$;
