-- The side of the partner's account a kind that moves money moves is never
-- empty, and the amount of VAT typed beside a rate answers to the rounding
-- its kind allows.
--
-- Data transformed: a financial kind (class 'Financiar') left without a
-- side that pays by bank or cash (plata_b, plata_c) and does not collect
-- gets 'D', one that collects (incasare_b, incasare_c) and does not pay gets
-- 'C', the side those flags already meant. Any other financial kind without
-- a side but the accounting note (NC) stops the upgrade, named, for the
-- accountant to say which side it moves. The customs declaration (DVI)
-- states its VAT to the leu (toleranta_tva 1); every other kind to the ban.

update tip_doc
   set sens_partener = 'D'
 where clasa = 'Financiar' and sens_partener is null
   and (plata_b or plata_c) and not (incasare_b or incasare_c);

update tip_doc
   set sens_partener = 'C'
 where clasa = 'Financiar' and sens_partener is null
   and (incasare_b or incasare_c) and not (plata_b or plata_c);

do $$
declare
    ltipuri text;
begin
    select string_agg(tip_doc, ', ' order by tip_doc) into ltipuri
      from tip_doc
     where clasa = 'Financiar' and sens_partener is null and tip_doc <> 'NC';
    if ltipuri is not null then
        raise exception 'Tipurile de documente financiare % nu au sensul contului partenerului (sens_partener: D sau C); '
                        'completati-l si reluati actualizarea', ltipuri
            using errcode = 'P0001';
    end if;
end;
$$;

alter table tip_doc drop constraint tip_doc_sens_partener_flags_ck;
alter table tip_doc add constraint tip_doc_sens_partener_flags_ck
    check ((not (incasare_b or incasare_c) or sens_partener is not distinct from 'C')
           and (not (plata_b or plata_c) or sens_partener is not distinct from 'D'));
alter table tip_doc add constraint tip_doc_sens_partener_clasa_ck
    check (clasa is distinct from 'Financiar' or sens_partener is not null or tip_doc = 'NC');

alter table tip_doc add column toleranta_tva numeric(15,2) not null default 0.01;
alter table tip_doc add constraint tip_doc_toleranta_tva_ck check (toleranta_tva >= 0);
update tip_doc set toleranta_tva = 1 where tip_doc = 'DVI';
