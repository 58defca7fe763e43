-- The side of the partner's account a financial type moves
-- (tip_doc.sens_partener): 'D' debits it, 'C' credits it, empty when not
-- known; every reader of a payment link or an advance reads this one rule.
-- Transforms: tip_doc. The program's own financial types get the side
-- the new version defines for them (an author's rights statement credits his
-- account, a payment of them debits it, though their flags said the
-- opposite); every other type takes the side its flags gave it before: a
-- collecting type (incasare_b, incasare_c, incasare_debcred) credits, a
-- paying one (plata_b, plata_c, plata_debcred) debits, one with neither is
-- left empty. A type both collecting and paying stops the step, naming it:
-- its side has to be chosen by hand (tip_doc.sens_partener) first.
alter table tip_doc add column sens_partener varchar(1);

do $$
declare
    ambigue text;
begin
    select string_agg(tip_doc, ', ' order by tip_doc) into ambigue
      from tip_doc
     where tip_doc not in ('BO_PL', 'CEC_PL', 'Ch_INC', 'Ch_PL', 'Comp', 'DA_Obl', 'DA_Pl', 'DIV_PL', 'Decont',
                           'NC', 'OP_INC', 'OP_PL', 'Reg_PL')
       and (incasare_b or incasare_c or incasare_debcred)
       and (plata_b or plata_c or plata_debcred);
    if ambigue is not null then
        raise exception 'tip_doc %: the type both collects and pays; set its side (sens_partener D or C) by hand',
            ambigue;
    end if;
end;
$$;

update tip_doc
   set sens_partener = case
           when tip_doc in ('Ch_INC', 'OP_INC', 'DA_Obl') then 'C'
           when tip_doc in ('BO_PL', 'CEC_PL', 'Ch_PL', 'Comp', 'DA_Pl', 'DIV_PL', 'Decont', 'OP_PL', 'Reg_PL') then 'D'
           when tip_doc = 'NC' then null
           when incasare_b or incasare_c or incasare_debcred then 'C'
           when plata_b or plata_c or plata_debcred then 'D'
       end;

alter table tip_doc add constraint tip_doc_sens_partener_ck check (sens_partener in ('D', 'C'));
alter table tip_doc add constraint tip_doc_sens_partener_flags_ck
    check ((not (incasare_b or incasare_c) or sens_partener = 'C')
           and (not (plata_b or plata_c) or sens_partener = 'D'));
