-- The second company's lines dated where their rates had ended take the
-- rates in force then, as the first company's do.

set client_min_messages = warning;

select o_demo_cote_tva_in_vigoare();
